#include "core/upper_conversion.h"

#include <gtest/gtest.h>

#include <string>

#include "core/amount_rules.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/test_text.h"

namespace talvok {
namespace {

using test::U16;
using test::U8;

struct ConversionCase {
  const char* lower;
  const char* upper;
};

void ExpectConversions(const ConversionCase* begin, const ConversionCase* end) {
  for (const auto* c = begin; c != end; ++c) {
    EXPECT_EQ(U8(ConvertAmountToUpper(U16(c->lower))), c->upper) << "lower: [" << c->lower << "]";
  }
}

TEST(ConvertAmountToUpper, WorkedResults) {
  const ConversionCase cases[] = {
      {"1234.56", "壹仟贰佰叁拾肆元伍角陆分"},
      {"0", "零元整"},
      {"0.05", "零元零伍分"},
      {".5", "零元伍角整"},
      {"10", "壹拾元整"},
      {"101", "壹佰零壹元整"},
      {"1010", "壹仟零壹拾元整"},
      {"10.05", "壹拾元零伍分"},
      {"10.50", "壹拾元伍角整"},
      {"12.", "壹拾贰元整"},
      {"100000", "壹拾万元整"},
      {"100001", "壹拾万零壹元整"},
      {"10001000", "壹仟万壹仟元整"},
      {"100001000", "壹亿零壹仟元整"},
      {"100010000", "壹亿零壹万元整"},
      {"101000000", "壹亿零壹佰万元整"},
      {"102030405060", "壹仟零贰拾亿叁仟零肆拾万伍仟零陆拾元整"},
      {"999999999999", "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元整"},
      {"000012", "壹拾贰元整"},
      {"012.30", "壹拾贰元叁角整"},
  };
  ExpectConversions(std::begin(cases), std::end(cases));
}

TEST(ConvertAmountToUpper, EdgeCases) {
  const ConversionCase cases[] = {
      // Empty and zero amounts.
      {"", ""}, {".", "零元整"}, {"0.00", "零元整"}, {"0.10", "零元壹角整"},
      {"0.01", "零元零壹分"}, {"000.5", "零元伍角整"}, {"0000.05", "零元零伍分"},
      {"000000000000", "零元整"}, {"000000000000.99", "零元玖角玖分"},
      // A one-digit fraction never says 分.
      {"1.1", "壹元壹角整"}, {"1.0", "壹元整"}, {"1.", "壹元整"},
      // 拾 always has its digit.
      {"10", "壹拾元整"}, {"110000", "壹拾壹万元整"}, {"15", "壹拾伍元整"},
      // Zero runs inside a group say 零 once; trailing zeros say nothing.
      {"1001", "壹仟零壹元整"}, {"1100", "壹仟壹佰元整"}, {"1000", "壹仟元整"},
      // All-zero groups drop their section unit.
      {"1000000000", "壹拾亿元整"}, {"100000000", "壹亿元整"},
      {"100000000000", "壹仟亿元整"},
      // One 零 for an all-zero group followed by a group with leading zeros.
      {"100000012", "壹亿零壹拾贰元整"}, {"100000000001", "壹仟亿零壹元整"},
      {"100000001000", "壹仟亿零壹仟元整"},
      // A full group after a non-zero group needs no 零, whatever its own zeros.
      {"100010001000", "壹仟亿壹仟万壹仟元整"},
      // Leading zeros of the whole integer part are dropped first.
      {"000000000012", "壹拾贰元整"},
  };
  ExpectConversions(std::begin(cases), std::end(cases));
}

TEST(ConvertAmountToUpper, RefusesTextThatBreaksTheRules) {
  // Past twelve digits there is no section unit: refused, never read past the table.
  const char* refused[] = {"1234567890123", "9999999999999999999999", "1.234", "1..2",
                           "-5", "1,000", "１２", "12\n", "abc"};
  for (const char* text : refused) {
    EXPECT_EQ(ConvertAmountToUpper(U16(text)), u"") << "text: " << text;
  }
  EXPECT_EQ(ConvertAmountToUpper(std::u16string(1 << 20, u'9')), u"");
}

TEST(ConvertAmountToUpper, BufferFormMatchesStringForm) {
  char16_t buffer[kMaxUpperLength];
  const std::size_t n = ConvertAmountToUpper(u"999999999999.99", buffer);
  EXPECT_EQ(std::u16string(buffer, n), ConvertAmountToUpper(u"999999999999.99"));
  EXPECT_EQ(ConvertAmountToUpper(u"", buffer), 0u);
}

TEST(WordTable, HoldsTheNineteenWordsInOrder) {
  const std::string expected = "零壹贰叁肆伍陆柒捌玖拾佰仟元角分整万亿";
  std::u16string words;
  for (const auto& slot : WordTable) {
    words += slot[0];
    EXPECT_EQ(slot[1], 0) << U8(std::u16string(1, slot[0]));
  }
  EXPECT_EQ(U8(words), expected);
}

// Every integer part made of a few digit kinds, lengths 1 to 12 with and
// without leading zeros, against the independently written reference; this
// covers every arrangement of zero and non-zero digits in the three groups.
TEST(ConvertAmountToUpper, AgreesWithReferenceOverDigitPatterns) {
  const char* fractions[] = {"", ".", ".0", ".5", ".05", ".50", ".00", ".37"};
  std::string digits;
  int checked = 0;
  for (int length = 1; length <= 12; ++length) {
    // Each position is 0 or one of two non-zero digits chosen by the pattern.
    long combos = 1;
    for (int i = 0; i < length; ++i) combos *= 2;
    for (long pattern = 0; pattern < combos; ++pattern) {
      digits.assign(static_cast<std::size_t>(length), '0');
      for (int i = 0; i < length; ++i) {
        if (pattern & (1L << i)) digits[i] = static_cast<char>('1' + (i * 7 + length) % 9);
      }
      for (const char* f : fractions) {
        const std::string amount = digits + f;
        ASSERT_EQ(U8(ConvertAmountToUpper(U16(amount))), test::ReferenceUpper(amount))
            << "amount: " << amount;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 0);
}

TEST(ConvertAmountToUpper, LongestOutputFitsTheBuffer) {
  char16_t buffer[kMaxUpperLength];
  EXPECT_LE(ConvertAmountToUpper(u"999999999999.99", buffer), kMaxUpperLength);
}

}  // namespace
}  // namespace talvok
