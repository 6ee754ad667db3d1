#include "core/date_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvok {
namespace {

std::string Utf8(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Describe(const DateReading& reading, std::u16string_view text) {
  return std::string(DescribeDateFault(reading, text).view());
}

std::u16string Upper(const CivilDate& date) {
  char16_t out[kMaxRuleDateLength];
  return std::u16string(out, WriteUpperDate(date, out));
}

// The rule's writing of every month and day, listed as the rule states them.
const char16_t* const kMonths[13] = {nullptr,   u"零壹",   u"零贰",  u"叁", u"肆",
                                     u"伍",     u"陆",     u"柒",    u"捌", u"玖",
                                     u"零壹拾", u"壹拾壹", u"壹拾贰"};
const char16_t* const kDays[32] = {
    nullptr,   u"零壹",   u"零贰",   u"零叁",   u"零肆",   u"零伍",   u"零陆",   u"零柒",
    u"零捌",   u"零玖",   u"零壹拾", u"壹拾壹", u"壹拾贰", u"壹拾叁", u"壹拾肆", u"壹拾伍",
    u"壹拾陆", u"壹拾柒", u"壹拾捌", u"壹拾玖", u"零贰拾", u"贰拾壹", u"贰拾贰", u"贰拾叁",
    u"贰拾肆", u"贰拾伍", u"贰拾陆", u"贰拾柒", u"贰拾捌", u"贰拾玖", u"零叁拾", u"叁拾壹"};

TEST(DateRule, TheRulesOwnExamples) {
  EXPECT_EQ(Utf8(ConvertDateToUpper(u"2026-01-15")), "贰零贰陆年零壹月壹拾伍日");
  EXPECT_EQ(Utf8(ConvertDateToUpper(u"2026-10-20")), "贰零贰陆年零壹拾月零贰拾日");
  const DateReading back =
      ReadUpperDate(u"贰零贰陆年零壹拾月零贰拾日", DateForms::kAsTheRuleWrites);
  EXPECT_EQ(back.fault, DateFault::kNone);
  EXPECT_EQ(back.date, (CivilDate{2026, 10, 20}));
}

// Every day of a leap year, a common year and two century years, both ways;
// the days the calendar refuses are refused with digits and in uppercase.
TEST(DateRule, EveryDayOfSeveralYearsBothWays) {
  const std::u16string years[] = {u"贰零贰肆", u"贰零贰陆", u"壹玖零零", u"贰零零零"};
  const unsigned year_values[] = {2024, 2026, 1900, 2000};
  const unsigned expected_days[] = {366, 365, 365, 366};
  for (int y = 0; y < 4; ++y) {
    unsigned days = 0;
    for (unsigned month = 1; month <= 12; ++month) {
      for (unsigned day = 1; day <= 31; ++day) {
        const CivilDate date{year_values[y], month, day};
        char iso[kIsoDateLength];
        FormatIsoDate(date, iso);
        const std::string iso_text(iso, kIsoDateLength);
        std::u16string digits(iso_text.begin(), iso_text.end());
        const std::u16string rule = years[y] + u"年" + kMonths[month] + u"月" + kDays[day] + u"日";
        const DateReading from_digits = ReadDigitDate(digits);
        const DateReading from_upper = ReadUpperDate(rule, DateForms::kAsTheRuleWrites);
        if (CheckCivilDate(date) != DateFault::kNone) {
          EXPECT_NE(from_digits.fault, DateFault::kNone) << iso_text;
          EXPECT_EQ(from_digits.offset, 8u) << iso_text;
          EXPECT_EQ(from_upper.fault, from_digits.fault) << iso_text;
          EXPECT_EQ(Upper(date), u"") << iso_text;
          continue;
        }
        ++days;
        EXPECT_EQ(from_digits.fault, DateFault::kNone) << iso_text;
        EXPECT_EQ(from_digits.date, date) << iso_text;
        EXPECT_EQ(Utf8(Upper(date)), Utf8(rule)) << iso_text;
        EXPECT_EQ(from_upper.fault, DateFault::kNone) << iso_text;
        EXPECT_EQ(from_upper.date, date) << iso_text;
      }
    }
    EXPECT_EQ(days, expected_days[y]) << year_values[y];
  }
}

TEST(DateRule, DigitDatesAsPeopleTypeThem) {
  struct Case {
    std::u16string_view text;
    CivilDate date;
  };
  const Case cases[] = {
      {u"2026-12-17", {2026, 12, 17}},     {u"2026/12/17", {2026, 12, 17}},
      {u"2026.12.17", {2026, 12, 17}},     {u"20261217", {2026, 12, 17}},
      {u"2026年12月17日", {2026, 12, 17}}, {u"2026-1-5", {2026, 1, 5}},
      {u"2026-01-5", {2026, 1, 5}},        {u"2026/1/05", {2026, 1, 5}},
      {u"2026年1月5日", {2026, 1, 5}},     {u"2026年01月05日", {2026, 1, 5}},
      {u" 2026-1-5\u3000", {2026, 1, 5}},  {u"1000-01-01", {1000, 1, 1}},
      {u"9999-12-31", {9999, 12, 31}},
  };
  for (const Case& c : cases) {
    const DateReading r = ReadDigitDate(c.text);
    EXPECT_EQ(r.fault, DateFault::kNone) << Utf8(c.text) << ": " << Describe(r, c.text);
    EXPECT_EQ(r.date, c.date) << Utf8(c.text);
  }
}

struct Refusal {
  std::u16string_view text;
  std::size_t offset;
  const char* reason;
};

void ExpectRefused(const Refusal& c, const DateReading& r) {
  EXPECT_NE(r.fault, DateFault::kNone) << Utf8(c.text);
  EXPECT_EQ(r.offset, c.offset) << Utf8(c.text);
  EXPECT_EQ(Describe(r, c.text), c.reason) << Utf8(c.text);
}

TEST(DateRule, DigitDatesRefused) {
  const Refusal cases[] = {
      // Dates that do not exist.
      {u"2026-02-29", 8, "2026 has no 29 February"},
      {u"1900-02-29", 8, "1900 has no 29 February"},
      {u"2026-02-30", 8, "February has at most 29 days"},
      {u"2024-02-30", 8, "February has at most 29 days"},
      {u"2026-04-31", 8, "April has 30 days"},
      {u"2026-11-31", 8, "November has 30 days"},
      {u"2026-01-32", 8, "a month has at most 31 days"},
      {u"2026-13-01", 5, "a year has 12 months"},
      {u"2026-00-01", 5, "there is no month 0"},
      {u"2026-01-00", 8, "there is no day 0"},
      {u"20260229", 6, "2026 has no 29 February"},
      {u"2026年2月29日", 7, "2026 has no 29 February"},
      // How they are written.
      {u"", 0, "no date"},
      {u"   ", 3, "no date"},
      {u"0202-01-01", 0, "a year does not start with 0"},
      {u"26-1-5", 2, "the year has four digits"},
      {u"20261-1-5", 4, "the year has four digits"},
      {u"202", 3, "the year has four digits"},
      {u"2026", 4, "the month is missing"},
      {u"2026-", 5, "the month is missing"},
      {u"2026--5", 5, "the month is missing"},
      {u"2026-1", 6, "the day is missing"},
      {u"2026-1-", 7, "the day is missing"},
      {u"2026-123-1", 7, "the month has one or two digits"},
      {u"2026-1-123", 9, "the day has one or two digits"},
      {u"2026-1/5", 6, "two different separators"},
      {u"2026年1-5日", 6, "月 missing after the month"},
      {u"2026年1月5", 8, "日 missing after the day"},
      {u"2026年1月5号", 8, "日 missing after the day"},
      {u"202612", 6, "a date without separators has 8 digits"},
      {u"202612170", 8, "a date without separators has 8 digits"},
      {u"2026-1-5x", 8, "text after the end of the date"},
      {u"2026-1-5 x", 9, "text after the end of the date"},
      {u"20261217-", 8, "text after the end of the date"},
      {u"2026 -1-5", 4, "a space inside the date"},
      {u"2026_1_5", 4, "a character that is no part of a date"},
      {u"２０２６-1-5", 0, "a character that is no part of a date"},
      {u"贰零贰陆年零壹月壹拾伍日", 0, "a character that is no part of a date"},
  };
  for (const Refusal& c : cases) ExpectRefused(c, ReadDigitDate(c.text));
}

TEST(DateRule, UppercaseAsABankTakesIt) {
  struct Case {
    std::u16string_view text;
    CivilDate date;
    std::size_t offset;  // of the variant the rule's writing names
    const char* strict;  // its reason, or "" for the rule's writing
  };
  const Case cases[] = {
      {u"贰零贰陆年零壹月壹拾伍日", {2026, 1, 15}, 0, ""},
      {u" 贰零贰陆年零壹月壹拾伍日\u3000", {2026, 1, 15}, 0, ""},
      // 零 left out.
      {u"贰零贰陆年壹月壹拾伍日",
       {2026, 1, 15},
       5,
       "壹月 without 零: it can be altered into 壹拾壹月"},
      {u"贰零贰陆年贰月零伍日",
       {2026, 2, 5},
       5,
       "贰月 without 零: it can be altered into 壹拾贰月"},
      {u"贰零贰陆年壹拾月零壹日",
       {2026, 10, 1},
       5,
       "壹拾月 without 零: it can be altered into 壹拾壹月"},
      {u"贰零贰陆年叁月伍日", {2026, 3, 5}, 7, "伍日 without 零: it can be altered into 壹拾伍日"},
      {u"贰零贰陆年叁月贰拾日",
       {2026, 3, 20},
       7,
       "贰拾日 without 零: it can be altered into 贰拾壹日"},
      {u"贰零贰陆年叁月壹拾日",
       {2026, 3, 10},
       7,
       "壹拾日 without 零: it can be altered into 壹拾壹日"},
      // 壹 left out before 拾.
      {u"贰零贰陆年叁月拾伍日",
       {2026, 3, 15},
       7,
       "拾伍日 without 壹: it can be altered into 贰拾伍日"},
      {u"贰零贰陆年拾壹月叁日", {2026, 11, 3}, 5, "拾壹月 without 壹: the rule writes 壹拾壹月"},
      {u"贰零贰陆年零拾月零壹日", {2026, 10, 1}, 6, "拾月 without 壹: the rule writes 壹拾月"},
      // 零 where the rule writes none.
      {u"贰零贰陆年零柒月零壹日",
       {2026, 7, 1},
       5,
       "零柒月: the rule writes 零 only in 零壹月, 零贰月 and 零壹拾月"},
      {u"贰零贰陆年柒月零壹拾伍日",
       {2026, 7, 15},
       7,
       "零壹拾伍日: the rule writes 零 only before days 1 to 9, 10, 20 and 30"},
      // The traditional forms.
      {u"貳零貳陸年零參月零壹日", {2026, 3, 1}, 0, "貳 where the rule writes 贰"},
      {u"贰零贰陆年零壹月貳拾參日", {2026, 1, 23}, 8, "貳 where the rule writes 贰"},
      // The first in reading order.
      {u"贰零贰陸年壹月伍日", {2026, 1, 5}, 3, "陸 where the rule writes 陆"},
      {u"贰零贰陆年貳月伍日", {2026, 2, 5}, 5, "貳月 without 零: it can be altered into 壹拾貳月"},
  };
  for (const Case& c : cases) {
    const DateReading r = ReadUpperDate(c.text, DateForms::kAsTheBankTakes);
    EXPECT_EQ(r.fault, DateFault::kNone) << Utf8(c.text) << ": " << Describe(r, c.text);
    EXPECT_EQ(r.date, c.date) << Utf8(c.text);
    const DateReading strict = ReadUpperDate(c.text, DateForms::kAsTheRuleWrites);
    if (*c.strict == '\0') {
      EXPECT_EQ(strict.fault, DateFault::kNone) << Utf8(c.text);
    } else {
      EXPECT_TRUE(IsDateVariant(strict.fault)) << Utf8(c.text);
      EXPECT_EQ(strict.offset, c.offset) << Utf8(c.text);
      EXPECT_EQ(Describe(strict, c.text), c.strict) << Utf8(c.text);
    }
  }
}

TEST(DateRule, UppercaseRefused) {
  const Refusal cases[] = {
      {u"贰零贰陆年零贰月贰拾玖日", 8, "2026 has no 29 February"},
      {u"贰零贰肆年零贰月叁拾日", 8, "February has at most 29 days"},
      {u"贰零贰陆年陆月叁拾壹日", 7, "June has 30 days"},
      {u"贰零贰陆年叁月叁拾贰日", 7, "a month has at most 31 days"},
      {u"贰零贰陆年叁月肆拾日", 7, "a month has at most 31 days"},
      {u"贰零贰陆年壹拾叁月零壹日", 5, "a year has 12 months"},
      {u"贰零贰陆年零月零壹日", 5, "there is no month 0"},
      {u"贰零贰陆年叁月零日", 7, "there is no day 0"},
      // Everyday numerals.
      {u"二〇二六年一月十五日", 0, "the everyday numeral 二 instead of a financial one"},
      {u"贰零贰陆年一月壹拾伍日", 5, "the everyday numeral 一 instead of a financial one"},
      {u"贰〇贰陆年零壹月壹拾伍日", 1, "the everyday numeral 〇 instead of a financial one"},
      {u"贰零贰陆年零壹月廿伍日", 8, "the everyday numeral 廿 instead of a financial one"},
      // Words missing or out of place.
      {u"贰零贰陆零壹月壹拾伍日", 4, "the year has four digits"},
      {u"贰零贰陆月壹拾伍日", 4, "年 missing after the year"},
      {u"贰零贰陆年零壹壹拾伍日", 7, "two digits in a row"},
      {u"贰零贰陆年零壹日", 7, "月 missing after the month"},
      {u"贰零贰陆年零壹月壹拾伍", 11, "日 missing after the day"},
      {u"贰零贰陆年月壹拾伍日", 5, "the month is missing"},
      {u"贰零贰陆年零壹月日", 8, "the day is missing"},
      {u"贰零贰年零壹月壹拾伍日", 3, "the year has four digits"},
      {u"零贰贰陆年零壹月壹拾伍日", 0, "a year does not start with 零"},
      {u"贰仟零贰拾陆年零壹月壹拾伍日", 1, "仟 in the year, which is written digit by digit"},
      {u"贰零贰陆年零零壹月壹拾伍日", 6, "two 零 in a row"},
      {u"贰零贰陆年叁月贰拾零日", 9, "零 where none belongs"},
      {u"贰零贰陆年叁月壹零日", 8, "two digits in a row"},
      {u"贰零贰陆年叁月拾拾日", 8, "拾 out of place"},
      {u"贰零贰陆年叁佰月壹日", 6, "佰 out of place"},
      // Text around it.
      {u"", 0, "no date"},
      {u"出票日期：贰零贰陆年零壹月壹拾伍日", 0, "a character that is no part of a date"},
      {u"贰零贰陆年零壹月壹拾伍日整", 12, "text after the end of the date"},
      {u"贰零贰陆年零壹月壹拾伍日  x", 14, "text after the end of the date"},
      {u"贰零贰陆年 零壹月壹拾伍日", 5, "a space inside the date"},
      {u"2026年零壹月壹拾伍日", 0, "the everyday numeral 2 instead of a financial one"},
  };
  for (const DateForms forms : {DateForms::kAsTheBankTakes, DateForms::kAsTheRuleWrites}) {
    for (const Refusal& c : cases) ExpectRefused(c, ReadUpperDate(c.text, forms));
  }
}

// Every single-character edit of the rule's writing (a character replaced,
// left out or added) is refused, read as another date, or read as the same
// date only as a variant that the rule's writing names.
// The text without the spaces around it.
std::u16string Trimmed(std::u16string_view text) {
  while (!text.empty() && IsSpaceAroundDate(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpaceAroundDate(text.back())) text.remove_suffix(1);
  return std::u16string(text);
}

// Whether `text` is a writing of `date` that a bank takes, as date_rule.h
// states them: the rule's, with 零 in front of the month and of the day or
// not, 壹 before 拾 or not, 貳 參 陸 for 贰 叁 陆, spaces around. Written out
// apart from the reader, so that an edit read as another date is checked
// against that date's writings.
bool IsWritingABankTakes(std::u16string_view text, const CivilDate& date) {
  const std::u16string digits = u"零壹贰叁肆伍陆柒捌玖";
  const auto numbers = [&digits](unsigned n) {
    const std::u16string units = n % 10 == 0 ? u"" : std::u16string(1, digits[n % 10]);
    std::vector<std::u16string> bases;
    if (n < 10) {
      bases = {std::u16string(1, digits[n])};
    } else if (n < 20) {
      bases = {u"壹拾" + units, u"拾" + units};
    } else {
      bases = {digits[n / 10] + (u"拾" + units)};
    }
    std::vector<std::u16string> writings;
    for (const std::u16string& base : bases) {
      writings.push_back(base);
      writings.push_back(u"零" + base);
    }
    return writings;
  };
  std::u16string simplified = Trimmed(text);
  for (char16_t& c : simplified) {
    if (c == u'貳') c = u'贰';
    if (c == u'參') c = u'叁';
    if (c == u'陸') c = u'陆';
  }
  std::u16string year;
  for (unsigned scale = 1000; scale != 0; scale /= 10) year += digits[date.year / scale % 10];
  for (const std::u16string& month : numbers(date.month)) {
    for (const std::u16string& day : numbers(date.day)) {
      if (simplified == year + u"年" + month + u"月" + day + u"日") return true;
    }
  }
  return false;
}

// A single unit deleted, replaced or inserted anywhere in the rule's writing
// makes a text that is refused, or that is a writing of the date it reads as,
// whichever date that is: one a bank takes, and the rule's writing of it
// exactly where the rule's writing alone is taken, any other named as a
// variant of that date. Those that read as the date itself are variants of
// it (the 零 and 壹 the rule writes are there against such edits).
TEST(DateRule, EverySingleEditOfTheRulesWriting) {
  const CivilDate dates[] = {{2026, 1, 15},  {2026, 10, 20}, {2024, 2, 29},
                             {2026, 12, 31}, {1999, 11, 5},  {2000, 7, 30}};
  const std::u16string alphabet = u"零壹贰叁肆伍陆柒捌玖拾佰年月日貳參陸一十〇 x";
  for (const CivilDate& date : dates) {
    const std::u16string rule = Upper(date);
    ASSERT_FALSE(rule.empty());
    std::vector<std::u16string> edits;
    for (std::size_t i = 0; i <= rule.size(); ++i) {
      if (i < rule.size()) edits.push_back(rule.substr(0, i) + rule.substr(i + 1));
      for (const char16_t c : alphabet) {
        const std::u16string add(1, c);
        edits.push_back(rule.substr(0, i) + add + rule.substr(i));
        if (i < rule.size() && c != rule[i])
          edits.push_back(rule.substr(0, i) + add + rule.substr(i + 1));
      }
    }
    int same = 0;
    for (const std::u16string& edit : edits) {
      const DateReading read = ReadUpperDate(edit, DateForms::kAsTheBankTakes);
      const DateReading strict = ReadUpperDate(edit, DateForms::kAsTheRuleWrites);
      if (read.fault != DateFault::kNone) {
        EXPECT_EQ(strict.fault, read.fault) << Utf8(edit);
        EXPECT_EQ(strict.offset, read.offset) << Utf8(edit);
        continue;
      }
      EXPECT_TRUE(IsWritingABankTakes(edit, read.date)) << Utf8(edit);
      if (strict.fault == DateFault::kNone) {
        EXPECT_EQ(Trimmed(edit), Upper(read.date)) << Utf8(edit);
        EXPECT_EQ(strict.date, read.date) << Utf8(edit);
      } else {
        EXPECT_TRUE(IsDateVariant(strict.fault)) << Utf8(edit);
        EXPECT_EQ(strict.date, read.date) << Utf8(edit);
        EXPECT_FALSE(Describe(strict, edit).empty()) << Utf8(edit);
      }
      if (Trimmed(edit) == rule || read.date != date) continue;
      ++same;
      EXPECT_TRUE(IsDateVariant(strict.fault)) << Utf8(edit);
    }
    EXPECT_GT(same, 0) << Utf8(rule);
  }
}

// A long text is refused within its first kMax…Length + 1 units, and the
// start read as cut gives the same fault at the same offset.
TEST(DateRule, TheStartOfALongTextGivesTheVerdict) {
  const std::u16string uppers[] = {
      u"贰零贰陆年零壹月壹拾伍日xxxxxxxxx", u"贰零贰陆年零壹月壹拾伍日     x",
      u"贰零贰陆年零壹拾贰月零贰拾玖日x", u"贰零贰陆年一月一日一二三四五六七八九"};
  for (const std::u16string& text : uppers) {
    for (const DateForms forms : {DateForms::kAsTheBankTakes, DateForms::kAsTheRuleWrites}) {
      const DateReading whole = ReadUpperDate(text, forms);
      const DateReading start = ReadUpperDateStart(text.substr(0, kMaxUpperDateLength + 1), forms);
      EXPECT_EQ(start.fault, whole.fault) << Utf8(text);
      EXPECT_EQ(start.offset, std::min(whole.offset, kMaxUpperDateLength + 1)) << Utf8(text);
    }
  }
  const std::u16string digits[] = {u"2026-01-15xxxxxxxx", u"2026年12月17日      x",
                                   u"2026-01-15678901", u"202601156789"};
  for (const std::u16string& text : digits) {
    const DateReading whole = ReadDigitDate(text);
    const DateReading start = ReadDigitDateStart(text.substr(0, kMaxDigitDateLength + 1));
    EXPECT_EQ(start.fault, whole.fault) << Utf8(text);
    EXPECT_EQ(start.offset, std::min(whole.offset, kMaxDigitDateLength + 1)) << Utf8(text);
  }
}

}  // namespace
}  // namespace talvok
