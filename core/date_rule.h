// Cheque dates (出票日期): a date written with digits into the uppercase that
// the rule for filling in bills and vouchers asks for, and an uppercase date
// read back.
//
// The rule, stated once (WriteUpperDate):
// - the year digit by digit: 2026 is 贰零贰陆年;
// - months 1, 2 and 10 take 零 in front (零壹月, 零贰月, 零壹拾月); the others are
//   written plainly (叁月 … 玖月, 壹拾壹月, 壹拾贰月);
// - days 1 to 9, 10, 20 and 30 take 零 in front (零伍日, 零壹拾日, 零贰拾日,
//   零叁拾日); days 11 to 19 take 壹 before 拾 (壹拾伍日); the others are written
//   plainly (贰拾壹日, 叁拾壹日).
// So 2026-01-15 is 贰零贰陆年零壹月壹拾伍日 and 2026-10-20 贰零贰陆年零壹拾月零贰拾日.
// The 零 and the 壹 are there against alteration: 壹月 can be made into 壹拾壹月,
// 伍日 into 壹拾伍日, 拾伍日 into 贰拾伍日.
//
// Reading back (ReadUpperDate) accepts, as a bank takes them
// (DateForms::kAsTheBankTakes): the rule's writing; the traditional forms 貳
// 參 陸; 零 left out (壹月, 伍日, 贰拾日); 壹 left out before 拾 (拾伍日, 拾壹月);
// 零 where the rule writes none (零柒月, 零壹拾伍日); spaces (U+0020, U+3000)
// around the whole text. DateForms::kAsTheRuleWrites accepts only the rule's
// writing, with spaces around it, and names the first variant it finds, in
// reading order, and why it matters.
//
// Every function works on UTF-16 text, never allocates, never reads outside
// its text, and reports a refusal as a fault and the UTF-16 index of the unit
// that shows it. Faults come in reading order: what is wrong with how the text
// is written first, then a date that does not exist, then (for the rule's
// writing) the variants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/chinese_fault_text.h"

namespace talvok {

// A day of the Gregorian calendar; a year from 1000 to 9999.
struct CivilDate {
  unsigned year = 0;
  unsigned month = 0;
  unsigned day = 0;

  constexpr bool operator==(const CivilDate& other) const {
    return year == other.year && month == other.month && day == other.day;
  }
  constexpr bool operator!=(const CivilDate& other) const { return !(*this == other); }
};

constexpr bool IsLeapYear(unsigned year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}
constexpr unsigned DaysInMonth(unsigned year, unsigned month) {
  return month == 2                                                ? (IsLeapYear(year) ? 29 : 28)
         : (month == 4 || month == 6 || month == 9 || month == 11) ? 30
                                                                   : 31;
}

// Why a date is refused.
enum class DateFault : std::uint8_t {
  kNone,
  // The calendar: the date, read, does not exist.
  kNoMonthZero,  // there is no month 0
  kMonthPast12,  // a year has 12 months
  kNoDayZero,    // there is no day 0
  kDayPast31,    // a month has at most 31 days
  kDayPast30,    // April, June, September, November have 30 days
  kDayPast29,    // February has at most 29 days
  kNoLeapDay,    // 29 February in a year that is not a leap year
  // How the text is written, for both kinds of date.
  kEmpty,           // no date at all
  kYearDigits,      // the year has other than four digits
  kYearStartsZero,  // 0 or 零 as the first digit of the year
  kSpaceInside,     // a space inside the date
  kTextAfterDate,   // anything but spaces after the end of the date
  kBadCharacter,    // a character that is no part of a date
  // Dates written with digits.
  kMonthDigits,      // more than two digits in the month
  kDayDigits,        // more than two digits in the day
  kCompactDigits,    // a date without separators that is not 8 digits
  kMixedSeparators,  // 2026-12/17
  kMissingMonth,     // 2026, 2026--17, 2026年月
  kMissingDay,       // 2026-12, 2026-12-
  // Uppercase dates.
  kMissingNian,      // 年 missing after the year
  kMissingYue,       // 月 missing after the month
  kMissingRi,        // 日 missing after the day
  kEverydayNumeral,  // 一 二 〇 十 廿 卅 2 … instead of the financial numerals
  kYearByUnits,      // 拾 佰 仟 in the year, which is written digit by digit
  kDoubleZero,       // 零零
  kNeedlessZero,     // 零 after 拾 (拾零日)
  kTwoDigits,        // two digits in a row (壹贰月, 壹零日)
  kMisplacedWord,    // 拾 佰 仟 年 where they have no place
  // What a bank takes and the rule does not write (DateForms::kAsTheRuleWrites).
  kZeroLeftOut,      // 壹月, 伍日, 贰拾日
  kYiLeftOut,        // 拾伍日, 拾壹月
  kZeroAdded,        // 零柒月, 零壹拾伍日
  kTraditionalForm,  // 貳 參 陸
};

// The faults of the last group: a date the bank takes, not written by the rule.
constexpr bool IsDateVariant(DateFault fault) {
  return fault >= DateFault::kZeroLeftOut && fault <= DateFault::kTraditionalForm;
}

struct DateReading {
  DateFault fault = DateFault::kNone;
  std::size_t offset = 0;  // UTF-16 index of the unit that shows the fault
  // The date: valid when fault is kNone; for the calendar's faults and the
  // variants, the date as written (DescribeDateFault names its year and month).
  CivilDate date;
};

enum class DateForms {
  kAsTheBankTakes,   // the rule's writing and the variants a bank takes
  kAsTheRuleWrites,  // only the rule's writing (talvok-cli --strict)
};

// The longest texts the readers accept, without the spaces around them:
// 2026年12月17日, and 贰零贰陆年零壹拾贰月零贰拾玖日 (零 added to both).
inline constexpr std::size_t kMaxDigitDateLength = 11;
inline constexpr std::size_t kMaxUpperDateLength = 15;

// The spaces that may stand around a date: the ASCII and the ideographic space.
constexpr bool IsSpaceAroundDate(char16_t unit) { return unit == u' ' || unit == u'\u3000'; }

// Reads a date written with digits: 2026-12-17, 2026/12/17, 2026.12.17 (month
// and day with or without a leading 0, one separator throughout), 20261217,
// 2026年12月17日. The year has four digits and does not start with 0.
[[nodiscard]] DateReading ReadDigitDate(std::u16string_view text) noexcept;

// Reads an uppercase date.
[[nodiscard]] DateReading ReadUpperDate(std::u16string_view text, DateForms forms) noexcept;

// Both readers go from left to right, and the verdict at each unit depends only
// on the units up to it, except that a space is around the text only when
// nothing but spaces follows. So for a long line it is enough to keep, after
// the spaces at its start, its next kMax…Length + 1 units: when more than that
// follows, the text is refused within them, and the …Start form below, which
// reads them as if more text followed, gives the fault at the same offset (text
// after the date that starts past them is named at their end).
[[nodiscard]] DateReading ReadDigitDateStart(std::u16string_view start) noexcept;
[[nodiscard]] DateReading ReadUpperDateStart(std::u16string_view start, DateForms forms) noexcept;

// The fault of a date that does not exist, kNone for one that does.
[[nodiscard]] DateFault CheckCivilDate(const CivilDate& date) noexcept;

// Room for the rule's writing: 4 year digits, 年, 3 for 零壹拾 or 壹拾贰, 月, 3, 日.
inline constexpr std::size_t kMaxRuleDateLength = 13;

// Writes the rule's uppercase of `date`, which exists, into `out` and returns
// its length (0 for a date that does not exist).
std::size_t WriteUpperDate(const CivilDate& date, char16_t (&out)[kMaxRuleDateLength]) noexcept;

// The same as a string; empty for a text ReadDigitDate refuses.
std::u16string ConvertDateToUpper(std::u16string_view digits);

// Room for a date as YYYY-MM-DD.
inline constexpr std::size_t kIsoDateLength = 10;
// Writes `date` as YYYY-MM-DD into `out`.
void FormatIsoDate(const CivilDate& date, char (&out)[kIsoDateLength]) noexcept;

// The reason for a refusal of `text` in words: a short English phrase in UTF-8
// that quotes the characters concerned: "2026 has no 29 February", "壹月
// without 零: it can be altered into 壹拾壹月". `text` is the text that was read.
struct DateFaultText {
  char text[160];
  std::size_t size = 0;
  std::string_view view() const { return std::string_view(text, size); }
};
DateFaultText DescribeDateFault(const DateReading& reading, std::u16string_view text) noexcept;

// The same reason in Chinese (the web page's words): a date that does not
// exist for what it is, "2026年没有2月29日", "4月只有30天"; a text that is not
// written as a date at the character that shows it (chinese_fault_text.h),
// "第8个字「/」：前后分隔符不同". Empty for kNone.
ChineseFaultText DescribeDateFaultInChinese(const DateReading& reading, std::u16string_view text,
                                            std::uint64_t characters_before = 0) noexcept;

}  // namespace talvok
