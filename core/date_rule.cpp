// The date rule: the calendar, and the rule's writing of a date.

#include "core/date_rule.h"

#include "core/date_words.h"

namespace talvok {

namespace {

using dates::kDigitWords;
using dates::kShi;
using dates::kZero;
using dates::RuleWritesZeroBeforeDay;
using dates::RuleWritesZeroBeforeMonth;

// A month or a day as the rule writes it: 壹 always before 拾 (拾伍日 could be
// made into 贰拾伍日), no 零 after 拾.
char16_t* WriteNumber(unsigned n, bool zero_in_front, char16_t* w) {
  if (zero_in_front) *w++ = kZero;
  // Day 20 with 零 in front gives 零贰拾: the tens digit and 拾, and no units digit because 20 % 10 is
  // 0. Callers pass at most 31, so n / 10 stays within the digit words.
  if (n >= 10) {
    *w++ = kDigitWords[n / 10];
    *w++ = kShi;
    if (n % 10 != 0) *w++ = kDigitWords[n % 10];
  } else {
    *w++ = kDigitWords[n];
  }
  return w;
}

}  // namespace

DateFault CheckCivilDate(const CivilDate& date) noexcept {
  if (date.month == 0) return DateFault::kNoMonthZero;
  if (date.month > 12) return DateFault::kMonthPast12;
  if (date.day == 0) return DateFault::kNoDayZero;
  if (date.day > 31) return DateFault::kDayPast31;
  // The month must be known to be 1 to 12 by now, since DaysInMonth answers 31 for any other
  // number. What remains is day 31 of a 30-day month, or February: 29 fails only in a common year,
  // 30 and 31 in every year.
  if (date.day > DaysInMonth(date.year, date.month)) {
    if (date.month != 2) return DateFault::kDayPast30;
    return date.day == 29 ? DateFault::kNoLeapDay : DateFault::kDayPast29;
  }
  return DateFault::kNone;
}

std::size_t WriteUpperDate(const CivilDate& date, char16_t (&out)[kMaxRuleDateLength]) noexcept {
  // These checks keep each index below within the ten digit words and the length within the 13
  // units of `out`.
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
  // WriteUpperDate puts no terminator, so its returned length sets the end of the string.
  return std::u16string(out, WriteUpperDate(reading.date, out));
}

void FormatIsoDate(const CivilDate& date, char (&out)[kIsoDateLength]) noexcept {
  // The remainders hold each part to its width, so exactly 10 characters are written, without a
  // terminator, even for a date out of range.
  const unsigned parts[3] = {date.year % 10000, date.month % 100, date.day % 100};
  const unsigned widths[3] = {4, 2, 2};
  char* w = out;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) *w++ = '-';
    unsigned scale = widths[i] == 4 ? 1000 : 10;
    for (; scale != 0; scale /= 10) *w++ = static_cast<char>('0' + parts[i] / scale % 10);
  }
}

}  // namespace talvok
