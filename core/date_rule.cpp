#include "core/date_rule.h"

namespace talvok {

namespace {

// ---- The rule ------------------------------------------------------------------

constexpr char16_t kDigitWords[] = u"零壹贰叁肆伍陆柒捌玖";
constexpr char16_t kZero = u'零';
constexpr char16_t kShi = u'拾';

// 零 in front of the months and days that could otherwise be lengthened: 壹月
// into 壹拾壹月, 伍日 into 壹拾伍日, 壹拾月 into 壹拾壹月, 贰拾日 into 贰拾壹日.
constexpr bool RuleWritesZeroBeforeMonth(unsigned month) {
  return month == 1 || month == 2 || month == 10;
}
constexpr bool RuleWritesZeroBeforeDay(unsigned day) { return day <= 9 || day % 10 == 0; }

// A month or a day as the rule writes it: 壹 always before 拾 (拾伍日 could be
// made into 贰拾伍日), no 零 after 拾.
char16_t* WriteNumber(unsigned n, bool zero_in_front, char16_t* w) {
  if (zero_in_front) *w++ = kZero;
  if (n >= 10) {
    *w++ = kDigitWords[n / 10];
    *w++ = kShi;
    if (n % 10 != 0) *w++ = kDigitWords[n % 10];
  } else {
    *w++ = kDigitWords[n];
  }
  return w;
}

// ---- Reading -------------------------------------------------------------------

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

char16_t SimplifiedOf(char16_t unit) {
  switch (unit) {
    case u'貳':
      return u'贰';
    case u'參':
      return u'叁';
    case u'陸':
      return u'陆';
    default:
      return 0;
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

DateFault CheckCivilDate(const CivilDate& date) noexcept {
  if (date.month == 0) return DateFault::kNoMonthZero;
  if (date.month > 12) return DateFault::kMonthPast12;
  if (date.day == 0) return DateFault::kNoDayZero;
  if (date.day > 31) return DateFault::kDayPast31;
  if (date.day > DaysInMonth(date.year, date.month)) {
    if (date.month != 2) return DateFault::kDayPast30;
    return date.day == 29 ? DateFault::kNoLeapDay : DateFault::kDayPast29;
  }
  return DateFault::kNone;
}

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

std::size_t WriteUpperDate(const CivilDate& date, char16_t (&out)[kMaxRuleDateLength]) noexcept {
  if (date.year < 1000 || date.year > 9999 || CheckCivilDate(date) != DateFault::kNone) return 0;
  char16_t* w = out;
  for (unsigned scale = 1000; scale != 0; scale /= 10) *w++ = kDigitWords[date.year / scale % 10];
  *w++ = u'年';
  w = WriteNumber(date.month, RuleWritesZeroBeforeMonth(date.month), w);
  *w++ = u'月';
  w = WriteNumber(date.day, RuleWritesZeroBeforeDay(date.day), w);
  *w++ = u'日';
  return static_cast<std::size_t>(w - out);
}

std::u16string ConvertDateToUpper(std::u16string_view digits) {
  const DateReading reading = ReadDigitDate(digits);
  if (reading.fault != DateFault::kNone) return {};
  char16_t out[kMaxRuleDateLength];
  return std::u16string(out, WriteUpperDate(reading.date, out));
}

void FormatIsoDate(const CivilDate& date, char (&out)[kIsoDateLength]) noexcept {
  const unsigned parts[3] = {date.year % 10000, date.month % 100, date.day % 100};
  const unsigned widths[3] = {4, 2, 2};
  char* w = out;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) *w++ = '-';
    unsigned scale = widths[i] == 4 ? 1000 : 10;
    for (; scale != 0; scale /= 10) *w++ = static_cast<char>('0' + parts[i] / scale % 10);
  }
}

namespace {

class FaultWriter {
 public:
  explicit FaultWriter(DateFaultText& out) : out_(out) {}

  void Add(std::string_view text) {
    for (const char c : text) {
      if (out_.size < sizeof out_.text) out_.text[out_.size++] = c;
    }
  }
  // Appends `unit` in UTF-8; nothing for 0.
  void Add(char16_t unit) {
    if (unit == 0 || out_.size + 3 > sizeof out_.text) return;
    char* w = out_.text + out_.size;
    if (unit < 0x80) {
      *w = static_cast<char>(unit);
      out_.size += 1;
    } else if (unit < 0x800) {
      w[0] = static_cast<char>(0xC0 | unit >> 6);
      w[1] = static_cast<char>(0x80 | (unit & 0x3F));
      out_.size += 2;
    } else {
      w[0] = static_cast<char>(0xE0 | unit >> 12);
      w[1] = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
      w[2] = static_cast<char>(0x80 | (unit & 0x3F));
      out_.size += 3;
    }
  }
  void Add(std::u16string_view units) {
    for (const char16_t unit : units) Add(unit);
  }
  void Add(unsigned number) {
    char digits[10];
    std::size_t n = 0;
    do {
      digits[sizeof digits - ++n] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number != 0);
    Add(std::string_view(digits + sizeof digits - n, n));
  }

 private:
  DateFaultText& out_;
};

const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

// The fixed reasons; the others are put together in DescribeDateFault.
const char* Reason(DateFault fault) {
  switch (fault) {
    case DateFault::kNone:
      return "valid";
    case DateFault::kNoMonthZero:
      return "there is no month 0";
    case DateFault::kMonthPast12:
      return "a year has 12 months";
    case DateFault::kNoDayZero:
      return "there is no day 0";
    case DateFault::kDayPast31:
      return "a month has at most 31 days";
    case DateFault::kDayPast29:
      return "February has at most 29 days";
    case DateFault::kEmpty:
      return "no date";
    case DateFault::kYearDigits:
      return "the year has four digits";
    case DateFault::kSpaceInside:
      return "a space inside the date";
    case DateFault::kTextAfterDate:
      return "text after the end of the date";
    case DateFault::kBadCharacter:
      return "a character that is no part of a date";
    case DateFault::kMonthDigits:
      return "the month has one or two digits";
    case DateFault::kDayDigits:
      return "the day has one or two digits";
    case DateFault::kCompactDigits:
      return "a date without separators has 8 digits";
    case DateFault::kMixedSeparators:
      return "two different separators";
    case DateFault::kMissingMonth:
      return "the month is missing";
    case DateFault::kMissingDay:
      return "the day is missing";
    case DateFault::kMissingNian:
      return "年 missing after the year";
    case DateFault::kMissingYue:
      return "月 missing after the month";
    case DateFault::kMissingRi:
      return "日 missing after the day";
    case DateFault::kDoubleZero:
      return "two 零 in a row";
    case DateFault::kNeedlessZero:
      return "零 where none belongs";
    case DateFault::kTwoDigits:
      return "two digits in a row";
    default:
      return "";
  }
}

// The same in Chinese, for every fault; @ stands for the character named.
// The calendar's own reasons are put together in DescribeDateFaultInChinese.
constexpr std::u16string_view ReasonInChinese(DateFault fault) {
  switch (fault) {
    case DateFault::kNone:
    case DateFault::kDayPast30:
    case DateFault::kNoLeapDay:
      return u"";
    case DateFault::kNoMonthZero:
      return u"没有0月";
    case DateFault::kMonthPast12:
      return u"一年只有12个月";
    case DateFault::kNoDayZero:
      return u"没有0日";
    case DateFault::kDayPast31:
      return u"一个月最多31天";
    case DateFault::kDayPast29:
      return u"2月最多29天";
    case DateFault::kEmpty:
      return u"没有日期";
    case DateFault::kYearDigits:
      return u"年份应为四位数字";
    case DateFault::kYearStartsZero:
      return u"年份不以「@」开头";
    case DateFault::kSpaceInside:
      return u"日期中间有空格";
    case DateFault::kTextAfterDate:
      return u"日期之后还有文字";
    case DateFault::kBadCharacter:
      return u"「@」不是日期用字";
    case DateFault::kMonthDigits:
      return u"月份应为一位或两位数字";
    case DateFault::kDayDigits:
      return u"日应为一位或两位数字";
    case DateFault::kCompactDigits:
      return u"不带分隔符的日期应为8位数字";
    case DateFault::kMixedSeparators:
      return u"前后分隔符不同";
    case DateFault::kMissingMonth:
      return u"缺少月份";
    case DateFault::kMissingDay:
      return u"缺少日";
    case DateFault::kMissingNian:
      return u"年份后缺少「年」";
    case DateFault::kMissingYue:
      return u"月份后缺少「月」";
    case DateFault::kMissingRi:
      return u"缺少「日」";
    case DateFault::kEverydayNumeral:
      return u"「@」是普通数字，应写大写数字";
    case DateFault::kYearByUnits:
      return u"年份逐位书写，不写「@」";
    case DateFault::kDoubleZero:
      return u"两个「零」连写";
    case DateFault::kNeedlessZero:
      return u"此处不应有「零」";
    case DateFault::kTwoDigits:
      return u"两个数字连写";
    case DateFault::kMisplacedWord:
      return u"「@」的位置不对";
    case DateFault::kZeroLeftOut:
      return u"此处按规定应写「零」";
    case DateFault::kYiLeftOut:
      return u"此处按规定应写「壹」";
    case DateFault::kZeroAdded:
      return u"此处多写了「零」";
    case DateFault::kTraditionalForm:
      return u"繁体字「@」";
  }
  return u"";
}

constexpr bool EveryChineseReasonFits() {
  for (int f = 0; f <= static_cast<int>(DateFault::kTraditionalForm); ++f) {
    if (!detail::FitsChineseFaultText(ReasonInChinese(static_cast<DateFault>(f)).size())) {
      return false;
    }
  }
  return true;
}
static_assert(EveryChineseReasonFits());

}  // namespace

DateFaultText DescribeDateFault(const DateReading& reading, std::u16string_view text) noexcept {
  DateFaultText out;
  FaultWriter w(out);
  const char16_t unit = reading.offset < text.size() ? text[reading.offset] : char16_t{0};
  // For the variants: the month or day written from the offset up to 月 or 日.
  std::u16string_view written;
  bool is_day = false;
  if (IsDateVariant(reading.fault)) {
    std::size_t end = reading.offset;
    while (end < text.size() && text[end] != u'月' && text[end] != u'日') ++end;
    if (end < text.size()) {
      is_day = text[end] == u'日';
      written = text.substr(reading.offset, end + 1 - reading.offset);
    }
  }
  switch (reading.fault) {
    case DateFault::kDayPast30:
      w.Add(kMonthNames[(reading.date.month + 11) % 12]);
      w.Add(" has 30 days");
      break;
    case DateFault::kNoLeapDay:
      w.Add(reading.date.year);
      w.Add(" has no 29 February");
      break;
    case DateFault::kYearStartsZero:
      w.Add("a year does not start with ");
      w.Add(unit);
      break;
    case DateFault::kEverydayNumeral:
      w.Add("the everyday numeral ");
      w.Add(unit);
      w.Add(" instead of a financial one");
      break;
    case DateFault::kYearByUnits:
      w.Add(unit);
      w.Add(" in the year, which is written digit by digit");
      break;
    case DateFault::kMisplacedWord:
      w.Add(unit);
      w.Add(" out of place");
      break;
    case DateFault::kZeroLeftOut:
      // 壹月 → 壹拾壹月, 伍日 → 壹拾伍日; 壹拾月 → 壹拾壹月, 贰拾日 → 贰拾壹日.
      w.Add(written);
      w.Add(" without 零: it can be altered into ");
      if (written.size() >= 2 && written[written.size() - 2] == kShi) {
        w.Add(written.substr(0, written.size() - 1));
        w.Add(u'壹');
        w.Add(written.back());
      } else {
        w.Add(u"壹拾");
        w.Add(written);
      }
      break;
    case DateFault::kYiLeftOut:
      w.Add(written);
      if (is_day) {
        w.Add(" without 壹: it can be altered into 贰");
      } else {
        w.Add(" without 壹: the rule writes 壹");
      }
      w.Add(written);
      break;
    case DateFault::kZeroAdded:
      w.Add(written);
      w.Add(is_day ? ": the rule writes 零 only before days 1 to 9, 10, 20 and 30"
                   : ": the rule writes 零 only in 零壹月, 零贰月 and 零壹拾月");
      break;
    case DateFault::kTraditionalForm:
      w.Add(unit);
      w.Add(" where the rule writes ");
      w.Add(SimplifiedOf(unit));
      break;
    default:
      w.Add(Reason(reading.fault));
      break;
  }
  return out;
}

ChineseFaultText DescribeDateFaultInChinese(const DateReading& reading,
                                            std::u16string_view text) noexcept {
  ChineseFaultText out;
  switch (reading.fault) {
    case DateFault::kNone:
      return out;
    case DateFault::kNoLeapDay:
      detail::AppendNumber(out, reading.date.year);
      detail::Append(out, u"年没有2月29日");
      return out;
    case DateFault::kDayPast30:
      detail::AppendNumber(out, reading.date.month);
      detail::Append(out, u"月只有30天");
      return out;
    default:
      break;
  }
  const bool calendar =
      reading.fault >= DateFault::kNoMonthZero && reading.fault <= DateFault::kNoLeapDay;
  detail::WriteChineseReason(ReasonInChinese(reading.fault),
                             !calendar && reading.fault != DateFault::kEmpty, reading.offset, text,
                             out);
  return out;
}

}  // namespace talvok
