#include "core/upper_conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/amount_rules.h"
#include "core/upper_words.h"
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
  // clang-format off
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
  // clang-format on
  ExpectConversions(std::begin(cases), std::end(cases));
}

TEST(ConvertAmountToUpper, RefusesTextThatBreaksTheRules) {
  // Past twelve digits there is no section unit: refused, never read past the table.
  // clang-format off
  const char* refused[] = {"1234567890123", "9999999999999999999999", "1.234", "1..2",
                           "-5", "1,000", "１２", "12\n", "abc"};
  // clang-format on
  for (const char* text : refused) {
    EXPECT_EQ(ConvertAmountToUpper(U16(text)), u"") << "text: " << text;
  }
  EXPECT_EQ(ConvertAmountToUpper(std::u16string(1 << 20, u'9')), u"");
}

// ---- Writing options ---------------------------------------------------------

std::string WriteWithOptions(std::string_view text, WriteOptions options) {
  char out[kMaxWrittenUtf8];
  return std::string(out, ConvertAmountToUpperUtf8(text, options, out));
}

// The numbers are shared with callers outside C++: they never change.
static_assert(kWriteRenminbi == 0x1 && kWriteYuanRound == 0x2 && kWriteZhengUpright == 0x4 &&
              kWriteTraditional == 0x8 && kWriteNegative == 0x10);

TEST(ConvertAmountToUpperUtf8, WritesWhatEachOptionAsks) {
  constexpr WriteOptions kAll =
      kWriteRenminbi | kWriteYuanRound | kWriteZhengUpright | kWriteTraditional | kWriteNegative;
  struct Case {
    const char* lower;
    WriteOptions options;
    const char* upper;
  };
  const Case cases[] = {
      {"1234.56", 0, "壹仟贰佰叁拾肆元伍角陆分"},
      {"1234.56", kWriteRenminbi, "人民币壹仟贰佰叁拾肆元伍角陆分"},
      {"1234.56", kWriteYuanRound, "壹仟贰佰叁拾肆圆伍角陆分"},
      {"1234.56", kWriteZhengUpright, "壹仟贰佰叁拾肆元伍角陆分"},  // no 整 to change
      {"1234.5", kWriteZhengUpright, "壹仟贰佰叁拾肆元伍角正"},
      {"1234.56", kWriteTraditional, "壹仟貳佰參拾肆元伍角陸分"},
      {"-1234.56", kWriteNegative, "负壹仟贰佰叁拾肆元伍角陆分"},
      {"1234.56", kWriteNegative, "壹仟贰佰叁拾肆元伍角陆分"},
      {"-100200030000.5", kAll, "人民幣負壹仟零貳億零參萬圓伍角正"},
      {"-100200030000.5", kWriteRenminbi | kWriteNegative, "人民币负壹仟零贰亿零叁万元伍角整"},
      {"26000", kWriteTraditional | kWriteYuanRound, "貳萬陸仟圓整"},
      {"0.05", kWriteRenminbi | kWriteTraditional, "人民幣零元零伍分"},
      // Zero has no sign.
      {"-0", kWriteNegative, "零元整"},
      {"-0.00", kWriteNegative, "零元整"},
      {"-.", kWriteNegative, "零元整"},
      {"-0", kAll, "人民幣零圓正"},
      {"-0.01", kWriteNegative, "负零元零壹分"},
      // Bits past the five are ignored.
      {"1", 0x20, "壹元整"},
      {"1", 0xFFFFFFE0 | kWriteZhengUpright, "壹元正"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WriteWithOptions(c.lower, c.options), c.upper)
        << "lower: [" << c.lower << "], options " << c.options;
  }
}

TEST(ConvertAmountToUpperUtf8, RefusesWhatTheAmountRulesRefuse) {
  struct Case {
    const char* lower;
    WriteOptions options;
  };
  const Case cases[] = {
      {"", 0},
      {"", kWriteNegative},
      {"-", kWriteNegative},
      {"-5", 0},
      {"-5", kWriteRenminbi},
      {"--5", kWriteNegative},
      {"5-", kWriteNegative},
      {"- 5", kWriteNegative},
      {"+5", kWriteNegative},
      {"-1234567890123", kWriteNegative},
      {"-1.234", kWriteNegative},
      {"1,000", kWriteRenminbi},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WriteWithOptions(c.lower, c.options), "")
        << "lower: [" << c.lower << "], options " << c.options;
  }
}

// Options 0 are the default writing byte for byte, over the digit patterns
// of the reference test; the longest writing with every option fits.
TEST(ConvertAmountToUpperUtf8, NoOptionsIsTheDefaultWriting) {
  const char* fractions[] = {"", ".", ".05", ".5", ".37"};
  for (int length = 1; length <= 12; ++length) {
    for (long pattern = 0; pattern < (1L << length); pattern += 1 + length / 4) {
      std::string digits(static_cast<std::size_t>(length), '0');
      for (int i = 0; i < length; ++i) {
        if (pattern & (1L << i)) digits[i] = static_cast<char>('1' + (i * 5 + length) % 9);
      }
      for (const char* f : fractions) {
        const std::string amount = digits + f;
        ASSERT_EQ(WriteWithOptions(amount, 0), U8(ConvertAmountToUpper(U16(amount)))) << amount;
      }
    }
  }
  char out[kMaxWrittenUtf8];
  const std::size_t longest = ConvertAmountToUpperUtf8("-999999999999.99", 0x1F, out);
  EXPECT_EQ(std::string(out, longest),
            "人民幣負玖仟玖佰玖拾玖億玖仟玖佰玖拾玖萬玖仟玖佰玖拾玖圓玖角玖分");
  EXPECT_LE(longest, kMaxWrittenUtf8);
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

// The tables the conversion writes from say what the plain statement of the
// rules says: every group of four digits, in each of the three places, next
// to groups that bring each way a group can start (nothing said before it,
// a group that ends in zeros, a group of zeros), with every fraction form.
TEST(UpperWords, TablesSayWhatTheRulesSay) {
  const std::uint64_t neighbours[] = {0, 1, 10, 1000, 1001, 9999};
  const std::uint64_t place[3] = {100000000, 10000, 1};
  const int fractions[][2] = {{0, 0}, {5, 0}, {0, 5}, {3, 7}};
  for (int g = 0; g < 3; ++g) {
    for (std::uint64_t value = 0; value <= 9999; ++value) {
      for (const std::uint64_t other : neighbours) {
        for (const auto& fraction : fractions) {
          // `value` in group g, `other` in every other group.
          std::uint64_t integer = value * place[g];
          for (int h = 0; h < 3; ++h) {
            if (h != g) integer += other * place[h];
          }
          ParsedAmount amount;
          std::uint64_t rest = integer;
          for (int i = 5; i >= 0; --i, rest /= 100) {
            amount.pair[i] = static_cast<std::uint16_t>(rest % 100);
          }
          amount.integer_digits = 12;
          amount.fraction[0] = static_cast<std::uint8_t>(fraction[0]);
          amount.fraction[1] = static_cast<std::uint8_t>(fraction[1]);
          ASSERT_EQ(amount.integer(), integer);

          const upper::WordList said = upper::SayAmount(integer, fraction[0], fraction[1]);
          // The writing without tables (a build for size) says the same.
          upper::WordList parsed;
          upper::SayParsedAmount(amount, parsed);
          ASSERT_TRUE(parsed == said)
              << "integer " << integer << ", fraction " << fraction[0] << fraction[1];
          std::u16string expected;
          for (int i = 0; i < said.count; ++i) expected += upper::kWordUnits[said.word[i]];
          char16_t units[kMaxUpperLength];
          const std::size_t n = WriteUpperUtf16(amount, units);
          ASSERT_EQ(std::u16string(units, n), expected)
              << "integer " << integer << ", fraction " << fraction[0] << fraction[1];
          char bytes[kMaxUpperUtf8];
          const std::size_t m = detail::WriteUpperUtf8(amount, bytes);
          ASSERT_EQ(std::string(bytes, m), U8(expected))
              << "integer " << integer << ", fraction " << fraction[0] << fraction[1];
        }
      }
    }
  }
}

// Every way of reading an amount text gives the same verdict: the plain
// scan, the quick reader of UTF-16, and the quick reader of bytes that
// talvok-cli uses.
TEST(ScanAmount, EveryReaderAgrees) {
  const char* samples[] = {
      "",
      ".",
      "0",
      "12.",
      ".5",
      "1234.56",
      "999999999999.99",
      "000000000000",
      "1234567890123",
      "0000000000001",
      "123456789012.345",
      "1.234",
      "1..2",
      "1.2.3",
      "..",
      ".123",
      "-5",
      "1 000",
      "1,000",
      "12a",
      "a",
      "12\t",
      "\n12",
      "1e3",
      "12.5.",
      "１２",
      "12345678901234567890",
      "123456789012.3",
      "12345678.9",
  };
  for (const char* sample : samples) {
    const std::u16string units = U16(sample);
    const AmountScan plain = ScanAmount(units.data(), units.size());
    const AmountScan quick_units = ScanAmountUnits(units.data(), units.size());
    std::string padded(sample);
    const std::size_t size = padded.size() < 16 ? padded.size() : 16;
    padded.resize(64, '\0');
    const AmountScan quick_bytes = detail::ScanPaddedAmount(padded.data(), size);
    for (const AmountScan* other : {&quick_units, &quick_bytes}) {
      EXPECT_EQ(other->fault, plain.fault) << "text: [" << sample << "]";
      EXPECT_EQ(other->offset, plain.offset) << "text: [" << sample << "]";
      if (plain.fault != AmountFault::kNone) continue;
      EXPECT_EQ(other->amount.integer(), plain.amount.integer()) << "text: [" << sample << "]";
      EXPECT_EQ(other->amount.integer_digits, plain.amount.integer_digits) << sample;
      EXPECT_EQ(other->amount.point, plain.amount.point) << sample;
      EXPECT_EQ(other->amount.fraction_digits, plain.amount.fraction_digits) << sample;
      EXPECT_EQ(other->amount.fraction[0], plain.amount.fraction[0]) << sample;
      EXPECT_EQ(other->amount.fraction[1], plain.amount.fraction[1]) << sample;
    }
  }
}

// The quick yes-or-no reader of a padded text (talvok_convert's) agrees with
// the scan on every text of the shapes that decide, whatever bytes follow
// the text: every digit count around a point, a second point or another
// character at each place, and every short text over digits, points and
// their neighbours '/' and ':'.
TEST(ScanAmount, ThePaddedReaderAgrees) {
  std::vector<std::string> texts;
  for (int before = 0; before <= 16; ++before) {
    for (int after = -1; after <= 4; ++after) {
      std::string text;
      for (int i = 0; i < before; ++i) text += static_cast<char>('1' + (i * 7) % 9);
      if (after >= 0) text += '.';
      for (int i = 0; i < after; ++i) text += i == 0 ? '0' : '5';
      if (text.empty() || text.size() > 16) continue;
      texts.push_back(text);
      for (std::size_t at = 0; at < text.size(); ++at) {
        for (const char other : {'.', '/', ':', 'a', '\0', '\x80'}) {
          std::string changed = text;
          changed[at] = other;
          texts.push_back(changed);
        }
      }
    }
  }
  const std::string alphabet = "09./:";
  for (std::size_t length = 1; length <= 5; ++length) {
    std::string text(length, '0');
    for (std::size_t n = 0;; ++n) {
      std::size_t rest = n;
      for (std::size_t i = 0; i < length; ++i, rest /= alphabet.size())
        text[i] = alphabet[rest % alphabet.size()];
      if (rest != 0) break;
      texts.push_back(text);
    }
  }
  for (const std::string& text : texts) {
    const AmountScan plain = CompleteAmount(ScanAmount(text.data(), text.size()));
    for (const char fill : {'\0', '7', '.'}) {
      std::string padded = text;
      padded.resize(64, fill);
      const detail::PaddedAmount quick(padded.data(), text.size());
      ASSERT_EQ(static_cast<bool>(quick), plain.fault == AmountFault::kNone)
          << "text: [" << text << "]";
      if (!quick) continue;
      const ParsedAmount read = quick.amount();
      const ParsedAmount& a = plain.amount;
      for (int i = 0; i < 6; ++i) EXPECT_EQ(read.pair[i], a.pair[i]) << text << " pair " << i;
      EXPECT_EQ(read.integer_digits, a.integer_digits) << text;
      EXPECT_EQ(read.point, a.point) << text;
      EXPECT_EQ(read.fraction_digits, a.fraction_digits) << text;
      EXPECT_EQ(read.fraction[0], a.fraction[0]) << text;
      EXPECT_EQ(read.fraction[1], a.fraction[1]) << text;
    }
  }
}

}  // namespace
}  // namespace talvok
