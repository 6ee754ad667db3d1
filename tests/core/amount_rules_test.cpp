#include "core/amount_rules.h"

#include <gtest/gtest.h>

#include "tests/support/test_text.h"

namespace talvok {
namespace {

using test::U16;
using test::U8;

// A complete amount (talvok-cli's, the library's) needs a digit; the shapes
// passed through while typing stay acceptable to IsValidAmountText above.
TEST(CompleteAmount, RefusesAnAmountWithoutADigitAndWordsItInBothLanguages) {
  struct Case {
    const char* text;
    AmountFault fault;
    std::size_t offset;
    const char* chinese;
  };
  const Case cases[] = {
      {".", AmountFault::kNoDigit, 0, "第1个字「.」：金额中没有数字"},
      {"", AmountFault::kNoDigit, 0, "金额中没有数字"},
      {"12.", AmountFault::kNone, 0, ""},
      {".5", AmountFault::kNone, 0, ""},
      {"0", AmountFault::kNone, 0, ""},
      // Another fault comes first: the text is no amount shape at all.
      {"..", AmountFault::kSecondPoint, 1, "第2个字「.」：第二个小数点"},
      {"x", AmountFault::kBadCharacter, 0, "第1个字「x」：「x」不是数字或小数点"},
  };
  for (const Case& c : cases) {
    const std::u16string text = U16(c.text);
    const AmountScan scan = CompleteAmount(ScanAmount(text.data(), text.size()));
    EXPECT_EQ(scan.fault, c.fault) << c.text;
    EXPECT_EQ(scan.offset, c.offset) << c.text;
    EXPECT_EQ(U8(DescribeAmountFaultInChinese(scan.fault, scan.offset, text).view()), c.chinese)
        << c.text;
  }
  EXPECT_STREQ(DescribeAmountFault(AmountFault::kNoDigit), "no digit in the amount");
}

struct ValidityCase {
  const char* text;  // UTF-8
  bool valid;
};

TEST(IsValidAmountText, Table) {
  // clang-format off
  const ValidityCase cases[] = {
      // Shapes passed through while typing.
      {"", true}, {".", true}, {"12.", true}, {".5", true}, {".12", true},
      {"0", true}, {"000000000000", true},
      // Twelve integer digits at most; leading zeros count.
      {"123456789012", true}, {"1234567890123", false}, {"0000000000001", false},
      {"123456789012.34", true}, {"1234567890123.4", false},
      // Two decimals at most, one point.
      {"1.23", true}, {"1.234", false}, {"1..2", false}, {"1.2.3", false},
      {"..", false}, {".123", false},
      // Nothing but ASCII digits and the full stop.
      {"-5", false}, {"+5", false}, {"1 000", false}, {"1,000", false},
      {"１２", false}, {"¥12", false}, {"12\t", false}, {"\n12", false},
      {"1e3", false}, {"12．5", false}, {"1\xE3\x80\x80" "2", false},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidAmountText(U16(c.text)), c.valid) << "text: [" << c.text << "]";
  }
}

TEST(IsValidAmountText, RejectsNulAndSurrogates) {
  // clang-format off
  EXPECT_FALSE(IsValidAmountText(std::u16string(u"1\0" u"2", 3)));
  // clang-format on
  EXPECT_FALSE(IsValidAmountText(std::u16string(1, char16_t{0xD800})));
  EXPECT_FALSE(IsValidAmountText(std::u16string(100000, u'1')));
}

TEST(CheckAmountText, NamesTheFirstFaultAndWhereItIs) {
  struct Case {
    const char* text;
    AmountFault fault;
    std::size_t offset;
  };
  const Case cases[] = {
      {"12.34", AmountFault::kNone, 0},
      {"1234567890123", AmountFault::kTooManyIntegerDigits, 12},
      {"1.234", AmountFault::kTooManyFractionDigits, 4},
      {"1.2.3", AmountFault::kSecondPoint, 3},
      {"12a.999", AmountFault::kBadCharacter, 2},
  };
  for (const auto& c : cases) {
    const AmountCheck check = CheckAmountText(U16(c.text));
    EXPECT_EQ(check.fault, c.fault) << "text: " << c.text;
    if (c.fault != AmountFault::kNone) {
      EXPECT_EQ(check.offset, c.offset) << "text: " << c.text;
    }
    EXPECT_EQ(IsValidAmountText(U16(c.text)), c.fault == AmountFault::kNone) << c.text;
  }
}

TEST(CleanPastedAmount, Table) {
  struct Case {
    const char* pasted;
    const char* cleaned;
    bool valid_after;
  };
  const Case cases[] = {
      {"", "", true},
      {"1,234,567.89\r\n", "1234567.89", true},
      {"12 345．6\n", "12345.6", true},
      {"1,234.5\r\n", "1234.5", true},
      // Spaces go first, so a line break before them is still cut.
      {"12\r\n ", "12", true},
      {"12\r\n\r\n\n\r", "12", true},
      // Only the trailing run of line breaks goes.
      {"\n123", "\n123", false},
      {"1\r\n2", "1\r\n2", false},
      {"12\t", "12\t", false},
      // clang-format off
      {"\xE3\x80\x80" "12", "\xE3\x80\x80" "12", false},  // ideographic space
      {"\xC2\xA0" "12", "\xC2\xA0" "12", false},          // no-break space
      // clang-format on
      {"\r\n", "", true},

      // Commas that separate thousands go, ASCII or full-width.
      {"1,234", "1234", true},
      {"12，345", "12345", true},
      {"123,456,789,012.34", "123456789012.34", true},
      {"1,234，567", "1234567", true},
      {"1,234.", "1234.", true},
      // Grouped by thousands, but too many digits: the digits are refused.
      {"1,234,567,890,123", "1234567890123", false},
      // Any other comma may be a decimal comma: every comma stays.
      {"1234,50", "1234,50", false},
      {"0,5", "0,5", false},
      {"12,34", "12,34", false},
      {"1,2,3.4,5", "1,2,3.4,5", false},
      {"1,234,5", "1,234,5", false},
      {"1,2345", "1,2345", false},
      {"1234,567", "1234,567", false},
      {",123", ",123", false},
      {"123,", "123,", false},
      {"1,,234", "1,,234", false},
      {"1,234.5,6", "1,234.5,6", false},  // a comma after the point
      {"1,234.56,", "1,234.56,", false},
      {"1,234x", "1,234x", false},
      {"x1,234", "x1,234", false},
      {"12\n,", "12\n,", false},  // a comma after the line break at the end
      {" , ，", ",，", false},
      {"1 ,234", "1234", true},  // spaces go before the commas are judged
      // Full-width digits are no digits, to the commas either.
      {"１，２３４．５", "１，２３４.５", false},

      // One currency sign in front goes, after any spaces.
      {"¥12", "12", true},
      {"¥1,234.50", "1234.50", true},
      {"￥1,234.50\r\n", "1234.50", true},
      {" ¥ 1,234.50", "1234.50", true},
      {"¥1234,50", "1234,50", false},
      // Anywhere else, or twice, it stays.
      {"12¥", "12¥", false},
      {"¥¥12", "¥¥12", false},
      {"¥12￥", "¥12￥", false},
      {"\n¥12", "\n¥12", false},
      {"1¥,234", "1¥,234", false},
      // Negative amounts are refused.
      {"-1,234.50", "-1,234.50", false},
      {"¥-1,234.50", "-1,234.50", false},
      {"(1,234.50)", "(1,234.50)", false},
      {"¥\r\n", "", true},  // nothing is left: Paste-and-copy refuses it
  };
  for (const auto& c : cases) {
    const std::u16string cleaned = CleanPastedAmount(U16(c.pasted));
    EXPECT_EQ(U8(cleaned), c.cleaned) << "pasted: [" << c.pasted << "]";
    EXPECT_EQ(IsValidAmountText(cleaned), c.valid_after) << "pasted: [" << c.pasted << "]";
  }
}

TEST(CleanPastedAmount, IsIdempotentAndNeverLengthens) {
  const char* samples[] = {"1,2 3．4\r\n", "，，．．\n\r", "a b\r\nc,\r", "１，２３４．５ \r\n",
                           "¥¥1,234",      " ¥1,234\r\n",  "¥\n¥,"};
  for (const char* s : samples) {
    const std::u16string once = CleanPastedAmount(U16(s));
    EXPECT_LE(once.size(), U16(s).size()) << s;
    EXPECT_EQ(CleanPastedAmount(once), once) << s;
  }
}

}  // namespace
}  // namespace talvok
