// The readers of dates: written with digits, and in uppercase.

#include "core/date_rule.h"
#include "core/date_words.h"

namespace talvok {

namespace {

using dates::kDigitWords;
using dates::kShi;
using dates::kZero;
using dates::RuleWritesZeroBeforeDay;
using dates::RuleWritesZeroBeforeMonth;

// What At gives past the date's text: the end of a whole text, or the unit
// that a cut text goes on with, which is no part of a date.
constexpr char32_t kEndOfText = 0x110000;
constexpr char32_t kMoreText = 0x110001;

constexpr bool IsSpace(char32_t unit) {
  return unit < kEndOfText && IsSpaceAroundDate(static_cast<char16_t>(unit));
}

// The text, and where the date in it starts and ends: a whole text without
// the spaces around it; a cut one without the spaces at its start only.
struct Text {
  std::u16string_view s;
  std::size_t start = 0;
  std::size_t end = 0;
  bool cut = false;

  Text(std::u16string_view text, bool is_cut) : s(text), end(text.size()), cut(is_cut) {
    while (start < end && IsSpace(s[start])) ++start;
    if (!cut) {
      while (end > start && IsSpace(s[end - 1])) --end;
    }
  }

  char32_t At(std::size_t i) const { return i < end ? s[i] : cut ? kMoreText : kEndOfText; }
};

DateReading Refused(DateFault fault, std::size_t at, const CivilDate& date = {}) {
  DateReading reading;
  reading.fault = fault;
  reading.offset = at;
  reading.date = date;
  return reading;
}

// Text after a complete date, named at its first unit that is not a space.
DateReading TextAfter(const Text& t, std::size_t p) {
  while (p < t.end && IsSpace(t.s[p])) ++p;
  return Refused(DateFault::kTextAfterDate, p);
}

// The date read, checked against the calendar; the fault is named at the
// month or the day.
DateReading Checked(const CivilDate& date, std::size_t month_at, std::size_t day_at) {
  const DateFault fault = CheckCivilDate(date);
  if (fault == DateFault::kNone) return Refused(DateFault::kNone, 0, date);
  const bool month = fault == DateFault::kNoMonthZero || fault == DateFault::kMonthPast12;
  return Refused(fault, month ? month_at : day_at, date);
}

// -- Dates written with digits

constexpr bool IsAsciiDigit(char32_t u) { return u >= u'0' && u <= u'9'; }
constexpr bool IsSeparator(char32_t u) { return u == u'-' || u == u'/' || u == u'.'; }

// The fault for a unit that has no place where it stands.
DateFault Stray(char32_t u) {
  return IsSpace(u) ? DateFault::kSpaceInside : DateFault::kBadCharacter;
}

std::size_t DigitRun(const Text& t, std::size_t p, std::size_t limit) {
  std::size_t n = 0;
  while (n < limit && IsAsciiDigit(t.At(p + n))) ++n;
  return n;
}

unsigned DigitsValue(const Text& t, std::size_t p, std::size_t n) {
  unsigned value = 0;
  for (std::size_t i = 0; i < n; ++i) value = value * 10 + static_cast<unsigned>(t.s[p + i] - u'0');
  return value;
}

DateReading ReadDigits(const Text& t) {
  const std::size_t p = t.start;
  if (t.At(p) == kEndOfText) return Refused(DateFault::kEmpty, p);
  // The run of digits the date starts with: its year, or all of a date
  // written without separators.
  const std::size_t run = DigitRun(t, p, 9);
  if (run == 0) return Refused(Stray(t.At(p)), p);
  if (t.At(p) == u'0') return Refused(DateFault::kYearStartsZero, p);
  const char32_t after = t.At(p + run);
  const bool marker = IsSeparator(after) || after == u'年';
  if (run < 4) {
    return Refused(marker || after == kEndOfText ? DateFault::kYearDigits : Stray(after), p + run);
  }
  CivilDate date;
  date.year = DigitsValue(t, p, 4);
  if (run > 4) {
    if (run == 9) return Refused(DateFault::kCompactDigits, p + 8);
    if (run < 8) {
      return Refused(marker ? DateFault::kYearDigits : DateFault::kCompactDigits,
                     marker ? p + 4 : p + run);
    }
    // 20261217
    if (after != kEndOfText) return TextAfter(t, p + 8);
    date.month = DigitsValue(t, p + 4, 2);
    date.day = DigitsValue(t, p + 6, 2);
    return Checked(date, p + 4, p + 6);
  }
  // 2026-12-17, 2026/12/17, 2026.12.17 or 2026年12月17日.
  if (after == kEndOfText) return Refused(DateFault::kMissingMonth, p + 4);
  if (!marker) return Refused(Stray(after), p + 4);
  const bool chinese = after == u'年';
  const char32_t month_end = chinese ? u'月' : after;
  std::size_t q = p + 5;
  const std::size_t month_at = q;
  const std::size_t month_digits = DigitRun(t, q, 3);
  if (month_digits == 0) {
    const char32_t u = t.At(q);
    const bool missing = u == kEndOfText || IsSeparator(u) || u == u'月' || u == u'日';
    return Refused(missing ? DateFault::kMissingMonth : Stray(u), q);
  }
  if (month_digits == 3) return Refused(DateFault::kMonthDigits, q + 2);
  date.month = DigitsValue(t, q, month_digits);
  q += month_digits;
  const char32_t between = t.At(q);
  if (between != month_end) {
    if (chinese)
      return Refused(IsSpace(between) ? DateFault::kSpaceInside : DateFault::kMissingYue, q);
    if (between == kEndOfText) return Refused(DateFault::kMissingDay, q);
    const bool other_marker =
        IsSeparator(between) || between == u'年' || between == u'月' || between == u'日';
    return Refused(other_marker ? DateFault::kMixedSeparators : Stray(between), q);
  }
  ++q;
  const std::size_t day_at = q;
  const std::size_t day_digits = DigitRun(t, q, 3);
  if (day_digits == 0) {
    const char32_t u = t.At(q);
    const bool missing = u == kEndOfText || IsSeparator(u) || u == u'日';
    return Refused(missing ? DateFault::kMissingDay : Stray(u), q);
  }
  if (day_digits == 3) return Refused(DateFault::kDayDigits, q + 2);
  date.day = DigitsValue(t, q, day_digits);
  q += day_digits;
  if (chinese) {
    const char32_t u = t.At(q);
    if (u != u'日') return Refused(IsSpace(u) ? DateFault::kSpaceInside : DateFault::kMissingRi, q);
    ++q;
  }
  if (t.At(q) != kEndOfText) return TextAfter(t, q);
  return Checked(date, month_at, day_at);
}

// -- Uppercase dates

// The value of a financial numeral, -1 for any other unit; `traditional` is
// set for 貳 參 陸, the only words of a date with a traditional form of
// their own (零 壹 肆 伍 柒 捌 玖 拾 年 月 日 are written alike in both scripts).
int FinancialDigit(char32_t u, bool& traditional) {
  traditional = false;
  for (int d = 0; d < 10; ++d) {
    if (kDigitWords[d] == u) return d;
  }
  traditional = true;
  switch (u) {
    case u'貳':
      return 2;
    case u'參':
      return 3;
    case u'陸':
      return 6;
    default:
      traditional = false;
      return -1;
  }
}

// The everyday numerals, among them those people write in dates (〇 in 二〇二六,
// 廿 and 卅 for 20 and 30), and digits.
bool IsEveryday(char32_t u) {
  if (IsAsciiDigit(u) || (u >= u'０' && u <= u'９')) return true;
  for (const char16_t e : std::u16string_view(u"一二三四五六七八九十〇两廿卅")) {
    if (e == u) return true;
  }
  return false;
}

// No unit: where a traditional form stands when there is none.
constexpr std::size_t kNowhere = ~std::size_t{0};

bool IsPlaceWord(char32_t u) { return u == u'拾' || u == u'佰' || u == u'仟'; }

bool IsDateWord(char32_t u) { return u == u'年' || u == u'月' || u == u'日'; }

// The fault for a unit with no place where it stands; `missing` when it is
// the end of the text or a word of the date, which shows that one is missing.
DateFault StrayInUpper(char32_t u, DateFault missing) {
  if (IsSpace(u)) return DateFault::kSpaceInside;
  if (u == kEndOfText || IsDateWord(u)) return missing;
  if (IsEveryday(u)) return DateFault::kEverydayNumeral;
  if (IsPlaceWord(u)) return DateFault::kMisplacedWord;
  return DateFault::kBadCharacter;
}

// How a month or a day was written, for the variants.
struct WrittenNumber {
  unsigned value = 0;
  std::size_t start = 0;
  bool zero = false;                      // 零 in front
  bool yi_left_out = false;               // 拾 without the digit before it
  std::size_t shi_at = 0;                 // where 拾 stands, if it does
  std::size_t traditional_at = kNowhere;  // the first 貳 參 陸 in it
};

struct Step {
  DateFault fault = DateFault::kNone;
  std::size_t at = 0;
};

// A month or a day from `p` up to and including its `closer` (月 or 日):
// [零] then a digit, a digit and 拾, 拾 alone, or either of the last two and
// a digit. `p` ends past the closer.
Step ReadNumber(const Text& t, std::size_t& p, char32_t closer, DateFault missing_number,
                DateFault missing_closer, WrittenNumber& n) {
  n.start = p;
  bool traditional = false;
  char32_t u = t.At(p);
  if (u == kZero) {
    n.zero = true;
    u = t.At(++p);
    if (u == kZero) return {DateFault::kDoubleZero, p};
    if (u == closer) {
      ++p;
      return {};  // month or day 0, which the calendar refuses
    }
  }
  // The units digit after 拾.
  const auto units = [&]() -> Step {
    const int e = FinancialDigit(u, traditional);
    if (e == 0) return {DateFault::kNeedlessZero, p};
    if (e > 0) {
      if (traditional && n.traditional_at > p) n.traditional_at = p;
      n.value += static_cast<unsigned>(e);
      u = t.At(++p);
    }
    return {};
  };
  const int d = FinancialDigit(u, traditional);
  if (d > 0) {
    if (traditional) n.traditional_at = p;
    n.value = static_cast<unsigned>(d);
    u = t.At(++p);
    if (u == kShi) {
      n.value *= 10;
      n.shi_at = p;
      u = t.At(++p);
      if (const Step s = units(); s.fault != DateFault::kNone) return s;
    }
  } else if (u == kShi) {
    n.yi_left_out = true;
    n.value = 10;
    n.shi_at = p;
    u = t.At(++p);
    if (const Step s = units(); s.fault != DateFault::kNone) return s;
  } else {
    return {StrayInUpper(u, missing_number), p};
  }
  if (u == closer) {
    ++p;
    return {};
  }
  if (FinancialDigit(u, traditional) >= 0) return {DateFault::kTwoDigits, p};
  return {StrayInUpper(u, missing_closer), p};
}

// The first variant in a month or a day, at its offset; kNone if none.
Step VariantOf(const WrittenNumber& n, bool zero_by_rule) {
  if (zero_by_rule && !n.zero) return {DateFault::kZeroLeftOut, n.start};
  if (!zero_by_rule && n.zero) return {DateFault::kZeroAdded, n.start};
  if (n.yi_left_out) return {DateFault::kYiLeftOut, n.shi_at};
  return {};
}

DateReading ReadUpper(const Text& t, bool strict) {
  std::size_t p = t.start;
  if (t.At(p) == kEndOfText) return Refused(DateFault::kEmpty, p);
  CivilDate date;
  std::size_t first_traditional = kNowhere;
  // The year, digit by digit, then 年.
  for (std::size_t k = 0; k < 4; ++k, ++p) {
    const char32_t u = t.At(p);
    bool traditional = false;
    const int d = FinancialDigit(u, traditional);
    if (d < 0) {
      if (IsPlaceWord(u)) return Refused(DateFault::kYearByUnits, p);
      return Refused(StrayInUpper(u, DateFault::kYearDigits), p);
    }
    if (k == 0 && d == 0) return Refused(DateFault::kYearStartsZero, p);
    if (traditional && first_traditional > p) first_traditional = p;
    date.year = date.year * 10 + static_cast<unsigned>(d);
  }
  {
    const char32_t u = t.At(p);
    bool traditional = false;
    if (u != u'年') {
      if (FinancialDigit(u, traditional) >= 0) return Refused(DateFault::kYearDigits, p);
      if (IsPlaceWord(u)) return Refused(DateFault::kYearByUnits, p);
      return Refused(StrayInUpper(u, DateFault::kMissingNian), p);
    }
    ++p;
  }
  WrittenNumber month;
  Step s = ReadNumber(t, p, u'月', DateFault::kMissingMonth, DateFault::kMissingYue, month);
  if (s.fault != DateFault::kNone) return Refused(s.fault, s.at);
  WrittenNumber day;
  s = ReadNumber(t, p, u'日', DateFault::kMissingDay, DateFault::kMissingRi, day);
  if (s.fault != DateFault::kNone) return Refused(s.fault, s.at);
  if (t.At(p) != kEndOfText) return TextAfter(t, p);
  date.month = month.value;
  date.day = day.value;
  const DateReading checked = Checked(date, month.start, day.start);
  if (checked.fault != DateFault::kNone || !strict) return checked;

  // The rule's writing only: the first variant in reading order. The month's
  // always stands before the day's; at one unit, a 零 or 壹 left out or added
  // is named before the script it is written in.
  if (month.traditional_at < first_traditional) first_traditional = month.traditional_at;
  if (day.traditional_at < first_traditional) first_traditional = day.traditional_at;
  Step first = VariantOf(month, RuleWritesZeroBeforeMonth(month.value));
  if (first.fault == DateFault::kNone) first = VariantOf(day, RuleWritesZeroBeforeDay(day.value));
  const std::size_t variant_at = first.fault == DateFault::kNone ? kNowhere : first.at;
  if (first_traditional < variant_at) first = {DateFault::kTraditionalForm, first_traditional};
  if (first.fault == DateFault::kNone) return checked;
  return Refused(first.fault, first.at, date);
}

}  // namespace

DateReading ReadDigitDate(std::u16string_view text) noexcept {
  return ReadDigits(Text(text, false));
}

DateReading ReadDigitDateStart(std::u16string_view start) noexcept {
  return ReadDigits(Text(start, true));
}

DateReading ReadUpperDate(std::u16string_view text, DateForms forms) noexcept {
  return ReadUpper(Text(text, false), forms == DateForms::kAsTheRuleWrites);
}

DateReading ReadUpperDateStart(std::u16string_view start, DateForms forms) noexcept {
  return ReadUpper(Text(start, true), forms == DateForms::kAsTheRuleWrites);
}

}  // namespace talvok
