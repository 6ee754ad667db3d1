#include "core/upper_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/upper_conversion.h"
#include "tests/support/allowed_writings.h"
#include "tests/support/test_text.h"

namespace talvok {
namespace {

using test::U16;
using test::U8;
using F = UpperFault;

constexpr UpperForms kRules = UpperForms::kAsTheRulesAllow;
constexpr UpperForms kTalvok = UpperForms::kAsTalvokWrites;

std::string Digits(const UpperAmount& amount) {
  char out[kMaxAmountDigitsLength];
  return std::string(out, FormatAmountDigits(amount, out));
}

// The amount in digits, or the reason and the offset, so that a failing row
// shows what was read in words.
std::string Verdict(const UpperReading& reading, std::u16string_view text) {
  if (reading.fault == F::kNone) return Digits(reading.amount);
  return std::string(DescribeUpperFault(reading, text).view()) + " @" +
         std::to_string(reading.offset);
}

// The verdict of `fault` at `offset` of `text` (UTF-8).
std::string Verdict(std::string_view text, F fault, std::size_t offset) {
  UpperReading reading;
  reading.fault = fault;
  reading.offset = offset;
  return Verdict(reading, U16(text));
}

std::string Read(std::string_view text, UpperForms forms) {
  const std::u16string units = U16(text);
  return Verdict(ReadUpperAmount(units, forms), units);
}

struct AcceptedCase {
  const char* text;
  const char* digits;
  F talvok_fault = F::kNone;  // kNone: Talvok's own form, accepted under both forms
  std::size_t talvok_offset = 0;
};

void ExpectAccepted(const std::vector<AcceptedCase>& cases) {
  for (const AcceptedCase& c : cases) {
    EXPECT_EQ(Read(c.text, kRules), c.digits) << "text: [" << c.text << "]";
    const std::string talvok =
        c.talvok_fault == F::kNone ? c.digits : Verdict(c.text, c.talvok_fault, c.talvok_offset);
    EXPECT_EQ(Read(c.text, kTalvok), talvok) << "text, as Talvok writes: [" << c.text << "]";
  }
}

TEST(ReadUpperAmount, PeoplesBankExamplesInEveryAllowedForm) {
  ExpectAccepted({
      // 整 after 角 may be left out; 正 for 整, 圆 for 元.
      {"壹仟肆佰零玖元伍角整", "1409.5"},
      {"壹仟肆佰零玖元伍角", "1409.5", F::kZhengLeftOut, 9},
      {"壹仟肆佰零玖元伍角正", "1409.5", F::kZhengVariant, 9},
      {"壹仟肆佰零玖圆伍角整", "1409.5", F::kYuanVariant, 6},
      // Zeros inside the amount say one 零.
      {"陆仟零柒元壹角肆分", "6007.14"},
      {"陆仟零柒圆壹角肆分", "6007.14", F::kYuanVariant, 4},
      // The 元 place is 0 and 角 is not: 零 after 元 or not.
      {"壹仟陆佰捌拾元叁角贰分", "1680.32"},
      {"壹仟陆佰捌拾元零叁角贰分", "1680.32", F::kZeroAdded, 7},
      // Zeros end at the 万 place and at the 元 place: each 零 either way.
      {"壹拾万柒仟元伍角叁分", "107000.53"},
      {"壹拾万零柒仟元伍角叁分", "107000.53", F::kZeroAdded, 3},
      {"壹拾万柒仟元零伍角叁分", "107000.53", F::kZeroAdded, 6},
      {"壹拾万零柒仟元零伍角叁分", "107000.53", F::kZeroAdded, 3},
      // 角 is 0: the 零 before 分 is always said.
      {"壹万陆仟肆佰零玖元零贰分", "16409.02"},
      {"叁佰贰拾伍元零肆分", "325.04"},
      // 人民币 before, spaces around.
      {"人民币叁佰贰拾伍元零肆分", "325.04", F::kPrefixWritten, 0},
      {"人民币:叁佰贰拾伍元零肆分", "325.04", F::kPrefixWritten, 0},
      {"人民币：叁佰贰拾伍元零肆分", "325.04", F::kPrefixWritten, 0},
      {" 　叁佰贰拾伍元零肆分　 ", "325.04"},
      {"  人民币：壹万陆仟肆佰零玖圆零贰分", "16409.02", F::kPrefixWritten, 2},
  });
}

TEST(ReadUpperAmount, OptionalZeroAtTheSectionPlaces) {
  ExpectAccepted({
      // A run of zeros through the whole 万 section: Talvok says 零.
      {"壹亿零壹仟元整", "100001000"},
      {"壹亿壹仟元整", "100001000", F::kZeroLeftOut, 2},
      {"壹仟亿零壹仟元整", "100000001000"},
      {"壹仟亿壹仟元整", "100000001000", F::kZeroLeftOut, 3},
      // The 亿 place is 0 and the 仟万 digit is not: as at the 万 place.
      {"壹拾亿壹仟万元整", "1010000000"},
      {"壹拾亿零壹仟万元整", "1010000000", F::kZeroAdded, 3},
      {"壹仟亿壹仟万壹仟元整", "100010001000"},
      {"壹仟亿零壹仟万零壹仟元整", "100010001000", F::kZeroAdded, 3},
      {"壹仟亿壹仟万零壹仟元整", "100010001000", F::kZeroAdded, 6},
      // After 元, for any run of zeros that ends there.
      {"壹拾元零伍角整", "10.5", F::kZeroAdded, 3},
      {"壹拾元零伍角", "10.5", F::kZeroAdded, 3},
      {"壹万元零伍角陆分", "10000.56", F::kZeroAdded, 3},
      {"零元伍角", "0.5", F::kZhengLeftOut, 4},
      {"壹元正", "1", F::kZhengVariant, 2},
      {"壹圆整", "1", F::kYuanVariant, 1},
  });
}

// The traditional forms the rules accept, alone and mixed with simplified
// ones; as Talvok writes, the first of them is named.
TEST(ReadUpperAmount, TraditionalFormsReadAsTheirSimplifiedForms) {
  ExpectAccepted({
      {"貳元整", "2", F::kTraditionalForm, 0},
      {"參元整", "3", F::kTraditionalForm, 0},
      {"陸元整", "6", F::kTraditionalForm, 0},
      {"壹億元整", "100000000", F::kTraditionalForm, 1},
      {"壹萬元整", "10000", F::kTraditionalForm, 1},
      {"壹圓整", "1", F::kYuanVariant, 1},
      {"壹仟貳佰參拾肆圓伍角陸分", "1234.56", F::kTraditionalForm, 2},
      {"貳拾億零壹仟萬陸仟元整", "2010006000", F::kTraditionalForm, 0},
      // Both scripts in one text.
      {"壹仟贰佰參拾肆元伍角陆分", "1234.56", F::kTraditionalForm, 4},
      {"壹亿贰仟萬元整", "120000000", F::kTraditionalForm, 4},
      {"人民幣：貳萬元整", "20000", F::kPrefixWritten, 0},
      {"人民币陸角", "0.6", F::kPrefixWritten, 0},
  });
}

// Under one yuan the writing may start at 角 or 分, without 零元.
TEST(ReadUpperAmount, AmountsUnderOneYuanWithoutZeroYuan) {
  ExpectAccepted({
      {"伍角整", "0.5", F::kZeroYuanLeftOut, 0},
      {"伍角正", "0.5", F::kZeroYuanLeftOut, 0},
      {"伍角", "0.5", F::kZeroYuanLeftOut, 0},
      {"伍角伍分", "0.55", F::kZeroYuanLeftOut, 0},
      {"伍分", "0.05", F::kZeroYuanLeftOut, 0},
      {" 玖分　", "0.09", F::kZeroYuanLeftOut, 1},
      {"人民币伍角整", "0.5", F::kPrefixWritten, 0},
      {"人民币：伍分", "0.05", F::kPrefixWritten, 0},
  });
}

// What ConvertAmountToUpper writes for its worked results reads back under
// both forms.
TEST(ReadUpperAmount, TalvoksWorkedResults) {
  ExpectAccepted({
      {"壹仟贰佰叁拾肆元伍角陆分", "1234.56"},
      {"零元整", "0"},
      {"零元零伍分", "0.05"},
      {"零元伍角整", "0.5"},
      {"壹拾元整", "10"},
      {"壹佰零壹元整", "101"},
      {"壹仟零壹拾元整", "1010"},
      {"壹拾元零伍分", "10.05"},
      {"壹拾元伍角整", "10.5"},
      {"壹拾贰元整", "12"},
      {"壹拾万元整", "100000"},
      {"壹拾万零壹元整", "100001"},
      {"壹仟万壹仟元整", "10001000"},
      {"壹亿零壹仟元整", "100001000"},
      {"壹亿零壹万元整", "100010000"},
      {"壹亿零壹佰万元整", "101000000"},
      {"壹仟零贰拾亿叁仟零肆拾万伍仟零陆拾元整", "102030405060"},
      {"玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元整", "999999999999"},
      {"壹拾贰元叁角整", "12.3"},
      {"壹亿零壹拾贰元整", "100000012"},
      {"壹仟亿零壹元整", "100000000001"},
  });
}

struct RefusedCase {
  const char* text;
  F fault;
  std::size_t offset;
  // The verdict as Talvok writes, when it differs from the rules' verdict.
  F talvok_fault = F::kNone;
  std::size_t talvok_offset = 0;
};

void ExpectRefused(const std::vector<RefusedCase>& cases) {
  for (const RefusedCase& c : cases) {
    EXPECT_EQ(Read(c.text, kRules), Verdict(c.text, c.fault, c.offset))
        << "text: [" << c.text << "]";
    const std::string talvok = c.talvok_fault == F::kNone
                                   ? Verdict(c.text, c.fault, c.offset)
                                   : Verdict(c.text, c.talvok_fault, c.talvok_offset);
    EXPECT_EQ(Read(c.text, kTalvok), talvok) << "text, as Talvok writes: [" << c.text << "]";
  }
}

TEST(ReadUpperAmount, RefusesWritingsTheRulesForbid) {
  ExpectRefused({
      // A unit needs its digit: 壹拾, never a bare 拾.
      {"拾万元整", F::kUnitWithoutDigit, 0},
      {"拾元整", F::kUnitWithoutDigit, 0},
      {"壹佰拾元整", F::kUnitWithoutDigit, 2},
      {"壹万拾元整", F::kUnitWithoutDigit, 2},
      {"元整", F::kUnitWithoutDigit, 0},
      {"万元整", F::kUnitWithoutDigit, 0},
      {"壹元角", F::kUnitWithoutDigit, 2},
      {"壹元伍角分", F::kUnitWithoutDigit, 4},
      // 零 taken for the digit of a place that is 0: the place is not written.
      {"壹元零角伍分", F::kUnitForZero, 3},
      {"零元零角伍分", F::kUnitForZero, 3},
      {"壹元零分", F::kUnitForZero, 3},
      {"零角伍分", F::kUnitForZero, 1},
      {"壹仟零佰壹元整", F::kUnitForZero, 3},
      {"壹万零仟壹元整", F::kUnitForZero, 3},
      // Everyday numerals in place of the financial ones, and the
      // substitutes the rules forbid with them: 另 and 0 for 零, 毛 for 角,
      // 念 for 贰拾.
      {"一元整", F::kEverydayNumeral, 0},
      {"两元整", F::kEverydayNumeral, 0},
      {"壹十元整", F::kEverydayNumeral, 1},
      {"壹百元整", F::kEverydayNumeral, 1},
      {"壹千元整", F::kEverydayNumeral, 1},
      {"壹拾二元整", F::kEverydayNumeral, 2},
      {"壹佰〇壹元整", F::kEverydayNumeral, 2},
      {"壹元五角", F::kEverydayNumeral, 2},
      {"壹元伍角六分", F::kEverydayNumeral, 4},
      {"另元整", F::kEverydayNumeral, 0},
      {"壹仟另伍元整", F::kEverydayNumeral, 2},
      {"壹元另伍分", F::kEverydayNumeral, 2},
      {"壹元伍毛", F::kEverydayNumeral, 3},
      {"伍毛", F::kEverydayNumeral, 1},
      {"念元整", F::kEverydayNumeral, 0},
      {"壹佰念元整", F::kEverydayNumeral, 2},
      {"壹0元整", F::kEverydayNumeral, 1},
      {"0元整", F::kEverydayNumeral, 0},
      // 整 closes an amount that ends at 元, and never follows 分.
      {"壹元", F::kMissingZheng, 2},
      {"零元", F::kMissingZheng, 2},
      {"壹元  ", F::kMissingZheng, 2},
      {"壹元伍角陆分整", F::kZhengAfterFen, 6},
      {"壹元零陆分正", F::kZhengAfterFen, 5},
      // Two 零 in a row.
      {"壹仟零零壹元整", F::kDoubleZero, 3},
      {"零零元整", F::kDoubleZero, 1},
      {"壹元零零伍分", F::kDoubleZero, 3},
      // 零 where no zero is written: between neighbouring places, at the end
      // of a section or of the integer part, before the first digit, after
      // a 元 place that is not 0.
      {"壹仟零壹佰元整", F::kNeedlessZero, 2},
      {"壹拾零元整", F::kNeedlessZero, 2},
      {"壹佰零元整", F::kNeedlessZero, 2},
      {"零壹元整", F::kNeedlessZero, 0},
      {"零伍分", F::kNeedlessZero, 0},
      {"零伍角整", F::kNeedlessZero, 0},
      {"伍角零伍分", F::kNeedlessZero, 2, F::kZeroYuanLeftOut, 0},
      {"壹零元整", F::kNeedlessZero, 1},
      {"壹万零元整", F::kNeedlessZero, 2},
      {"壹万零壹仟元整", F::kNeedlessZero, 2},
      {"壹亿零壹仟万元整", F::kNeedlessZero, 2},
      {"壹元零伍角整", F::kNeedlessZero, 2},
      {"零元零伍角整", F::kNeedlessZero, 2},
      {"壹元零整", F::kNeedlessZero, 2},
      {"壹元伍角零陆分", F::kNeedlessZero, 4},
      // 零 left out where the rules require it; named at the digit it
      // should come before.
      {"壹仟玖元整", F::kMissingZero, 2},
      {"壹仟玖拾元整", F::kMissingZero, 2},
      {"壹万伍佰元整", F::kMissingZero, 2},
      {"壹佰万伍佰元整", F::kMissingZero, 3},
      {"壹拾万伍元整", F::kMissingZero, 3},
      {"壹亿壹佰万元整", F::kMissingZero, 2},
      {"壹元伍分", F::kMissingZero, 2},
      {"零元伍分", F::kMissingZero, 2},
      // Units out of order or repeated.
      {"壹拾伍佰元整", F::kUnitOrder, 3},
      {"壹佰壹佰元整", F::kUnitOrder, 3},
      {"壹万贰万元整", F::kUnitOrder, 3},
      {"壹亿贰亿元整", F::kUnitOrder, 3},
      {"壹拾伍角", F::kUnitOrder, 3},
      {"伍角伍角", F::kUnitOrder, 3, F::kZeroYuanLeftOut, 0},
      {"壹元元整", F::kUnitOrder, 2},
      {"壹元伍角元", F::kUnitOrder, 4},
      {"壹元伍角伍角", F::kUnitOrder, 5},
      // An all-zero section has no section unit.
      {"壹亿万元整", F::kEmptySection, 2},
      {"壹亿零万元整", F::kEmptySection, 3},
      {"零万元整", F::kEmptySection, 1},
      {"壹億零萬壹仟元整", F::kEmptySection, 3, F::kTraditionalForm, 1},
      // Past 仟亿.
      {"壹万亿元整", F::kTooManyDigits, 2},
      {"壹拾万贰仟亿元整", F::kTooManyDigits, 5},
      // Nothing between 人民币 and the amount.
      {"人民币 壹元整", F::kGapAfterPrefix, 3, F::kPrefixWritten, 0},
      {"人民币：　壹元整", F::kGapAfterPrefix, 4, F::kPrefixWritten, 0},
  });
}

TEST(ReadUpperAmount, RefusesEverythingElseByWhatIsFound) {
  ExpectRefused({
      {"", F::kEmpty, 0},
      {"  ", F::kEmpty, 2},
      {"壹仟", F::kIncomplete, 2},
      {"壹亿零", F::kIncomplete, 3},
      {"壹元零", F::kIncomplete, 3},
      {"人民币：", F::kIncomplete, 4, F::kPrefixWritten, 0},
      {"壹贰元整", F::kTwoDigits, 1},
      {"壹元伍陆分", F::kTwoDigits, 3},
      {"壹元伍", F::kMissingUnit, 3},
      {"壹元伍整", F::kMissingUnit, 3},
      {"壹仟 贰佰元整", F::kSpaceInside, 2},
      {"壹元 整", F::kSpaceInside, 2},
      {"壹元伍 角", F::kSpaceInside, 3},
      // Named at its first character that is not a space.
      {"壹元整整", F::kTextAfterAmount, 3},
      {"壹元整 x", F::kTextAfterAmount, 4},
      {"壹元整 　 壹元整", F::kTextAfterAmount, 6},
      {"壹元伍角陆分壹", F::kTextAfterAmount, 6},
      {"壹元伍角陆分 整", F::kTextAfterAmount, 7},
      {"伍分 伍分", F::kTextAfterAmount, 3, F::kZeroYuanLeftOut, 0},
      {"壹元伍角 整", F::kTextAfterAmount, 5, F::kZhengLeftOut, 4},
      {"壹元整\t", F::kTextAfterAmount, 3},
      {"壹整", F::kMisplacedWord, 1},
      {"：壹元整", F::kMisplacedWord, 0},
      {"壹拾人民币元整", F::kMisplacedWord, 2},
      {"人民币：：壹元整", F::kMisplacedWord, 4, F::kPrefixWritten, 0},
      {"人民壹元整", F::kBadCharacter, 0},
      {"1元整", F::kBadCharacter, 0},
      // Shapes of the numerals that are not their traditional forms.
      {"叄元整", F::kBadCharacter, 0},
      {"貮元整", F::kBadCharacter, 0},
      {"壹拾弍元整", F::kBadCharacter, 2},
      {"\t壹元整", F::kBadCharacter, 0},
      {"壹x元整", F::kBadCharacter, 1},
  });
}

// When several rules are broken, the first the text shows from the left is
// named; the section a digit is in is known only at the unit that closes it.
TEST(ReadUpperAmount, NamesTheFirstRuleBrokenInReadingOrder) {
  ExpectRefused({
      {"壹仟玖圆", F::kMissingZero, 2},
      {"壹圆", F::kMissingZheng, 2, F::kYuanVariant, 1},
      {"人民币壹元", F::kMissingZheng, 5, F::kPrefixWritten, 0},
      {"壹拾零零元整", F::kNeedlessZero, 2},
      {"壹万伍万元整", F::kUnitOrder, 3},
      {"壹亿零壹仟伍万元整", F::kNeedlessZero, 2},
      {"壹亿零壹仟零伍佰万元整", F::kNeedlessZero, 5},
      {"壹亿壹仟伍元整", F::kMissingZero, 4, F::kZeroLeftOut, 2},
      {"壹拾万零柒仟元伍分", F::kMissingZero, 7, F::kZeroAdded, 3},
      // A traditional form, as Talvok writes, only where nothing before it
      // is wrong.
      {"壹仟零貳佰元整", F::kNeedlessZero, 2},
      {"壹仟貳元整", F::kMissingZero, 2},
      {"壹億壹仟伍元整", F::kMissingZero, 4, F::kTraditionalForm, 1},
      {"壹仟零零萬元整", F::kDoubleZero, 3},
      {"零伍分貳", F::kNeedlessZero, 0},
  });
}

// The reasons name the character written where it matters.
TEST(ReadUpperAmount, ReasonsNameTheCharacterWritten) {
  struct Case {
    const char* text;
    UpperForms forms;
    const char* verdict;
  };
  const Case cases[] = {
      {"壹元伍角伍分正", kRules, "正 after 分 @6"},
      {"壹元伍角伍分整", kRules, "整 after 分 @6"},
      {"壹元伍毛", kRules, "the everyday numeral 毛 instead of a financial one @3"},
      {"壹亿零万壹仟元整", kRules, "万 after a section of zeros @3"},
      {"壹亿万元整", kRules, "万 after a section of zeros @2"},
      {"壹億零萬元整", kRules, "萬 after a section of zeros @3"},
      {"壹元零角伍分", kRules, "角 is not written when it is 0 @3"},
      {"壹仟零佰壹元整", kRules, "佰 is not written when it is 0 @3"},
      {"貳元整", kTalvok, "貳 where 贰 is written @0"},
      {"伍佰參拾元整", kTalvok, "參 where 叁 is written @2"},
      {"壹圆整", kTalvok, "圆 where 元 is written @1"},
      {"壹圓整", kTalvok, "圓 where 元 is written @1"},
      {"伍角整", kTalvok, "零元 left out @0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.text, c.forms), c.verdict) << "text: [" << c.text << "]";
  }
}

// Every arrangement of zero and non-zero digits in 1 to 12 integer digits,
// so every four-digit pattern in each section, with every kind of fraction:
// Talvok's text reads back as the amount under both forms, and so does every
// other allowed writing under the rules, in either script or both, which the
// strict form refuses as a variant.
TEST(ReadUpperAmount, ReadsBackEveryAllowedWritingOfEveryDigitPattern) {
  const char* fractions[] = {"", ".", ".0", ".5", ".05", ".50", ".00", ".37"};
  std::string digits;
  for (int length = 1; length <= 12; ++length) {
    for (long pattern = 0; pattern < (1L << length); ++pattern) {
      digits.assign(static_cast<std::size_t>(length), '0');
      for (int i = 0; i < length; ++i) {
        if (pattern & (1L << i)) digits[i] = static_cast<char>('1' + (i * 7 + length) % 9);
      }
      for (const char* f : fractions) {
        const std::string amount = digits + f;
        const std::string normal = test::NormalAmount(amount);
        const std::u16string upper = ConvertAmountToUpper(U16(amount));
        ASSERT_EQ(Verdict(ReadUpperAmount(upper, kTalvok), upper), normal) << U8(upper);
        ASSERT_EQ(Verdict(ReadUpperAmount(upper, kRules), upper), normal) << U8(upper);

        const std::vector<std::string> writings = test::AllowedWritings(normal);
        ASSERT_EQ(writings.front(), U8(upper)) << "amount: " << amount;
        // The other writings; and Talvok's and the last one generated (the
        // other choice wherever there is one: 圆, 正 or no 整, the optional
        // 零, no 零元) with each word that has a traditional form in that
        // form, and with every other one.
        std::vector<std::string> variants(writings.begin() + 1, writings.end());
        for (const std::string* writing : {&writings.front(), &writings.back()}) {
          for (const std::uint64_t pick : {~std::uint64_t{0}, std::uint64_t{0x5555555555555555}}) {
            const std::string traditional = test::InTraditionalScript(*writing, pick);
            if (traditional != *writing) variants.push_back(traditional);
          }
        }
        for (const std::string& writing : variants) {
          const std::u16string text = U16(writing);
          ASSERT_EQ(Verdict(ReadUpperAmount(text, kRules), text), normal) << writing;
          const UpperReading strict = ReadUpperAmount(text, kTalvok);
          ASSERT_TRUE(IsUpperVariant(strict.fault)) << writing << ": " << Verdict(strict, text);
        }
      }
    }
  }
}

// A single unit deleted, replaced or inserted anywhere in an allowed writing,
// in either script, makes a text that is refused, or that is itself an
// allowed writing of the amount read: nothing outside the rules slips
// through.
TEST(ReadUpperAmount, AcceptsNoEditedWritingOutsideTheRules) {
  const char* amounts[] = {"1409.5",         "6007.14",   "1680.32",    "107000.53", "16409.02",
                           "325.04",         "0",         "0.05",       "0.5",       "0.37",
                           "10.5",           "100001000", "1010000000", "100000012", "102030405060",
                           "999999999999.99"};
  const std::u16string alphabet =
      u"零壹贰叁肆伍陆柒捌玖拾佰仟万亿元圆角分整正人民币:： \u3000一十百千两〇另毛念0x"
      u"貳參陸萬億圓幣叄";
  auto check = [](const std::u16string& text) {
    const UpperReading rules = ReadUpperAmount(text, kRules);
    if (rules.fault == F::kNone) {
      EXPECT_TRUE(test::IsAllowedWriting(U8(text), Digits(rules.amount)))
          << "accepted [" << U8(text) << "] as " << Digits(rules.amount);
    }
    const UpperReading talvok = ReadUpperAmount(text, kTalvok);
    if (talvok.fault == F::kNone) {
      const std::string core = test::StripSpacesAndPrefix(U8(text));
      EXPECT_EQ(core, U8(ConvertAmountToUpper(U16(Digits(talvok.amount)))))
          << "accepted as Talvok writes: [" << U8(text) << "]";
    }
  };
  for (const char* amount : amounts) {
    for (const std::string& writing : test::AllowedWritings(amount)) {
      std::vector<std::string> bases = {writing, "人民币：" + writing};
      const std::string traditional = test::InTraditionalScript("人民币：" + writing);
      bases.push_back(traditional);
      if (test::InTraditionalScript(writing) != writing) {
        bases.push_back(test::InTraditionalScript(writing));
      }
      for (const std::string& base_text : bases) {
        const std::u16string base = U16(base_text);
        for (std::size_t i = 0; i <= base.size(); ++i) {
          if (i < base.size()) check(std::u16string(base).erase(i, 1));
          for (char16_t unit : alphabet) {
            check(std::u16string(base).insert(i, 1, unit));
            if (i < base.size()) {
              std::u16string replaced = base;
              replaced[i] = unit;
              check(replaced);
            }
          }
        }
      }
    }
  }
}

// The longest writing of any amount, with 人民币：, is the constant the
// streaming promise is built on.
TEST(ReadUpperAmount, LongestAcceptedTextIsTheReadLimit) {
  std::size_t longest = 0;
  std::string example;
  const char* fractions[] = {"", ".9", ".09", ".99"};
  for (int pattern = 1; pattern < (1 << 12); ++pattern) {
    std::string integer;
    for (int i = 11; i >= 0; --i) integer += (pattern & (1 << i)) ? '9' : '0';
    integer = test::NormalAmount(integer);
    for (const char* f : fractions) {
      for (const std::string& writing : test::AllowedWritings(integer + f)) {
        const std::u16string text = U16("人民币：" + writing);
        if (text.size() > longest) {
          longest = text.size();
          example = U8(text);
        }
      }
    }
  }
  EXPECT_EQ(longest, kMaxUpperReadLength);
  EXPECT_EQ(ReadUpperAmount(U16(example), kRules).fault, F::kNone) << example;
}

// The verdict `reading` on the start of `text` (UTF-8), as it stands in the
// whole text with `spaces` spaces before: text after the amount named at the
// end of the start is named at the first unit after it that is not a space.
std::string InWholeText(const UpperReading& reading, const std::string& text, std::size_t spaces) {
  const std::u16string units = U16(text);
  UpperReading whole = reading;
  if (reading.fault == F::kTextAfterAmount && reading.offset == kMaxUpperReadLength + 1) {
    while (whole.offset < units.size() && IsSpaceAroundUpper(units[whole.offset])) ++whole.offset;
  }
  whole.offset += spaces;
  return Verdict(whole, std::u16string(spaces, u' ') + units);
}

// A caller that keeps only the first kMaxUpperReadLength + 1 units of a long
// text (without its leading spaces) gets the verdict on the whole text.
TEST(ReadUpperAmountStart, GivesTheVerdictOnTheWholeLongText) {
  const std::string spaces(40, ' ');
  const std::string long_texts[] = {
      // The first units end in spaces that are inside the whole text.
      "壹元整" + spaces + "壹",
      "壹元整" + spaces + "貳",
      "伍角" + spaces + "x",
      "貳元整" + spaces + "x",
      "壹元" + spaces + "整",
      "壹元伍角" + spaces + "整",
      "人民币" + spaces + "壹元整",
      "壹亿零壹仟" + spaces + "万元整",
      // Ending in something else.
      std::string(40 * 3, 'x'),
      "壹仟零壹佰" + spaces + "x",
      "人民币：玖仟玖佰玖拾亿零玖仟玖佰玖拾万零玖仟玖佰玖拾元零玖角玖分壹",
      "人民币：玖仟玖佰玖拾亿零玖仟玖佰玖拾万零玖仟玖佰玖拾元零玖角玖分" + spaces + "x",
  };
  for (const std::string& text : long_texts) {
    for (UpperForms forms : {kRules, kTalvok}) {
      const std::u16string whole = U16("  " + text + "  ");
      const std::u16string kept = U16(text).substr(0, kMaxUpperReadLength + 1);
      ASSERT_GT(U16(text).size(), kMaxUpperReadLength) << text;
      const UpperReading reading = ReadUpperAmount(whole, forms);
      const UpperReading start = ReadUpperAmountStart(kept, forms);
      EXPECT_NE(reading.fault, F::kNone) << text;
      EXPECT_EQ(InWholeText(start, text, 2), Verdict(reading, whole)) << text;
      if (kept.back() != u' ') {
        const UpperReading cut = ReadUpperAmount(kept, forms);
        EXPECT_EQ(InWholeText(cut, text, 2), Verdict(reading, whole)) << text;
      }
    }
  }
}

TEST(ReadUpperAmountStart, ReadsItsLastSpacesAsInsideTheText) {
  // Text after the amount, past the spaces: at the end of the start.
  struct Case {
    const char* start;
    F fault;
    std::size_t offset;
  };
  const Case cases[] = {
      // Text after the amount, past the spaces: at the end of the start.
      {"壹元整  ", F::kTextAfterAmount, 5},
      {"壹元整", F::kTextAfterAmount, 3},
      {"  壹元 ", F::kSpaceInside, 4},
      {"", F::kBadCharacter, 0},
  };
  for (const Case& c : cases) {
    const std::u16string start = U16(c.start);
    EXPECT_EQ(Verdict(ReadUpperAmountStart(start, kRules), start),
              Verdict(c.start, c.fault, c.offset))
        << "start: [" << c.start << "]";
  }
}

TEST(FormatAmountDigits, WritesTheNormalForm) {
  struct Case {
    UpperAmount amount;
    const char* digits;
  };
  const Case cases[] = {
      {{1234, 5, 6, 2}, "1234.56"},
      {{1, 5, 0, 1}, "1.5"},
      {{0, 0, 5, 2}, "0.05"},
      {{100000, 0, 0, 0}, "100000"},
      {{0, 0, 0, 0}, "0"},
      {{10, 5, 0, 1}, "10.5"},
      {{999999999999, 9, 9, 2}, "999999999999.99"},
      {{1234, 5, 6, 2, true}, "-1234.56"},
      {{999999999999, 9, 9, 2, true}, "-999999999999.99"},
      {{100000, 0, 0, 0, true}, "-100000"},
  };
  for (const Case& c : cases) EXPECT_EQ(Digits(c.amount), c.digits) << c.digits;
}

// ---- Negative amounts ----------------------------------------------------------

constexpr UpperSigns kSigns = UpperSigns::kNegativeToo;

std::string ReadSigned(std::string_view text, UpperForms forms) {
  const std::u16string units = U16(text);
  return Verdict(ReadUpperAmount(units, forms, kSigns), units);
}

// With signs, 负 (or 負) before the amount, after 人民币 if it is written,
// makes it negative; anywhere else it is out of place.
TEST(ReadUpperAmount, ReadsNegativeAmountsWhenAsked) {
  struct Case {
    const char* text;
    const char* rules;   // the verdict as the rules allow
    const char* talvok;  // as Talvok writes
  };
  const Case cases[] = {
      {"负壹元整", "-1", "负 before the amount @0"},
      {"負壹元整", "-1", "負 before the amount @0"},
      {" 负伍角整　", "-0.5", "负 before the amount @1"},
      {"负零元伍角整", "-0.5", "负 before the amount @0"},
      {"负伍分", "-0.05", "负 before the amount @0"},
      {"人民币负壹仟元整", "-1000", "人民币 before the amount @0"},
      {"人民幣：負壹萬圓正", "-10000", "人民币 before the amount @0"},
      {"负玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分", "-999999999999.99",
       "负 before the amount @0"},
      {"壹元整", "1", "1"},
      // Zero has no sign.
      {"负零元整", "负 before a zero amount @0", "负 before the amount @0"},
      {"人民币负零元整", "负 before a zero amount @3", "人民币 before the amount @0"},
      // 负 where it has no place.
      {"负", "the amount is not complete @1", "负 before the amount @0"},
      {"负 壹元整", "a space inside the amount @1", "负 before the amount @0"},
      {"负人民币壹元整", "a word out of place @1", "负 before the amount @0"},
      {"负负壹元整", "a word out of place @1", "负 before the amount @0"},
      {"壹元负整", "a word out of place @2", "a word out of place @2"},
      {"壹拾负元整", "a word out of place @2", "a word out of place @2"},
      {"壹元整负", "text after the end of the amount @3", "text after the end of the amount @3"},
      {"人民币 负壹元整", "a gap between 人民币 and the amount @3", "人民币 before the amount @0"},
      {"负一元整", "the everyday numeral 一 instead of a financial one @1",
       "负 before the amount @0"},
      {"-壹元整", "a character that is no part of an amount @0",
       "a character that is no part of an amount @0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadSigned(c.text, kRules), c.rules) << "text: [" << c.text << "]";
    EXPECT_EQ(ReadSigned(c.text, kTalvok), c.talvok)
        << "text, as Talvok writes: [" << c.text << "]";
  }
}

// Without signs (the dialogs' and the page's reading) 负 is refused as it
// always was, as a character no amount has; a text without 负 reads the same
// either way.
TEST(ReadUpperAmount, WithoutSignsRefusesNegativeAsBefore) {
  const char* texts[] = {"负壹元整", "負壹元整",         "人民币负壹元整", "壹元负整", "负零元整",
                         "壹元整",   "人民币：壹仟元整", "貳元正",         "壹元整 x"};
  for (const char* text : texts) {
    const std::u16string units = U16(text);
    for (UpperForms forms : {kRules, kTalvok}) {
      const UpperReading without = ReadUpperAmount(units, forms);
      const UpperReading with = ReadUpperAmount(units, forms, kSigns);
      if (units.find(u'负') == std::u16string::npos && units.find(u'負') == std::u16string::npos) {
        EXPECT_EQ(Verdict(without, units), Verdict(with, units)) << text;
      } else {
        EXPECT_NE(without.fault, F::kNone) << text;
      }
      EXPECT_EQ(Verdict(without, units),
                Verdict(ReadUpperAmount(units, forms, UpperSigns::kPositive), units))
          << text;
    }
  }
  EXPECT_EQ(Read("负壹元整", kRules), "a character that is no part of an amount @0");
  EXPECT_EQ(Read("人民币负壹元整", kRules), "a character that is no part of an amount @3");
  EXPECT_EQ(Read("负壹元整", kTalvok), "a character that is no part of an amount @0");
  EXPECT_EQ(Read("負壹元整", kTalvok), "a character that is no part of an amount @0");
  EXPECT_EQ(Read("壹元负整", kRules), "a character that is no part of an amount @2");
}

TEST(ReadUpperAmount, NegativeReasonsInChinese) {
  const std::u16string written = U16("负壹元整");
  const std::u16string zero = U16("负零元整");
  EXPECT_EQ(
      U8(DescribeUpperFaultInChinese(ReadUpperAmount(written, kTalvok, kSigns), written).view()),
      "第1个字「负」：金额前写有「负」");
  EXPECT_EQ(U8(DescribeUpperFaultInChinese(ReadUpperAmount(zero, kRules, kSigns), zero).view()),
            "第1个字「负」：零金额前不应写「负」");
}

// With signs the longest accepted text is one unit longer, and a long text
// that starts with 负 gets the same verdict from its first units.
TEST(ReadUpperAmountStart, GivesTheVerdictOnALongNegativeText) {
  const std::u16string longest =
      U16("人民币：负玖仟玖佰玖拾亿零玖仟玖佰玖拾万零玖仟玖佰玖拾元零玖角玖分");
  EXPECT_EQ(longest.size(), kMaxSignedUpperReadLength);
  EXPECT_EQ(Verdict(ReadUpperAmount(longest, kRules, kSigns), longest), "-999099909990.99");
  const std::string spaces(40, ' ');
  const std::string long_texts[] = {
      "人民币：负玖仟玖佰玖拾亿零玖仟玖佰玖拾万零玖仟玖佰玖拾元零玖角玖分壹",
      "人民币：负玖仟玖佰玖拾亿零玖仟玖佰玖拾万零玖仟玖佰玖拾元零玖角玖分" + spaces + "x",
      "负" + spaces + "壹元整",
      "负零元整" + spaces + "x",
      "负壹元整" + spaces + "负",
  };
  for (const std::string& text : long_texts) {
    for (UpperForms forms : {kRules, kTalvok}) {
      const std::u16string whole = U16("  " + text + "  ");
      const std::u16string kept = U16(text).substr(0, kMaxSignedUpperReadLength + 1);
      ASSERT_GT(U16(text).size(), kMaxSignedUpperReadLength) << text;
      const UpperReading reading = ReadUpperAmount(whole, forms, kSigns);
      UpperReading start = ReadUpperAmountStart(kept, forms, kSigns);
      EXPECT_NE(reading.fault, F::kNone) << text;
      // Text after the amount named at the end of the start stands at the
      // first unit after it that is not a space.
      const std::u16string units = U16(text);
      if (start.fault == F::kTextAfterAmount && start.offset == kept.size()) {
        while (start.offset < units.size() && IsSpaceAroundUpper(units[start.offset]))
          ++start.offset;
      }
      start.offset += 2;
      EXPECT_EQ(Verdict(start, whole), Verdict(reading, whole)) << text;
    }
  }
}

// Every writing the options make reads back as its amount, negative ones as
// -1234.56, and is a writing the rules allow (负 aside, which the test
// support does not know); as Talvok writes by default, the reading names the
// first difference, which is always a variant, and the one the option makes
// when it is the only one.
TEST(ConvertAmountToUpperUtf8, EveryOptionsWritingReadsBack) {
  const char* amounts[] = {"0",
                           "0.05",
                           ".5",
                           "1",
                           "10.5",
                           "1680.32",
                           "107000.53",
                           "100001000",
                           "1010000000",
                           "23000000.08",
                           "999999999999.99",
                           "100200030000.5",
                           "2.36",
                           "60006",
                           "3000000000",
                           "0.3"};
  for (WriteOptions options = 0; options <= 0x1F; ++options) {
    for (const char* amount : amounts) {
      for (const bool negative : {false, true}) {
        if (negative && (options & kWriteNegative) == 0) continue;
        const std::string lower = (negative ? "-" : "") + std::string(amount);
        char out[kMaxWrittenUtf8];
        const std::string upper(out, ConvertAmountToUpperUtf8(lower, options, out));
        const std::string normal = test::NormalAmount(amount);
        const bool signed_amount = negative && normal != "0";
        const std::string expected = (signed_amount ? "-" : "") + normal;
        const std::u16string text = U16(upper);
        const std::string trace = lower + " options " + std::to_string(options) + ": " + upper;
        ASSERT_EQ(Verdict(ReadUpperAmount(text, kRules, kSigns), text), expected) << trace;

        std::string unsigned_text = upper;
        for (const char* sign : {"负", "負"}) {
          const std::size_t at = unsigned_text.find(sign);
          if (at != std::string::npos) unsigned_text.erase(at, std::string_view(sign).size());
        }
        EXPECT_EQ(unsigned_text != upper, signed_amount) << trace;
        EXPECT_TRUE(test::IsAllowedWriting(unsigned_text, normal)) << trace;

        const UpperReading strict = ReadUpperAmount(text, kTalvok, kSigns);
        const bool as_default = upper == U8(ConvertAmountToUpper(U16(amount)));
        if (as_default) {
          EXPECT_EQ(strict.fault, F::kNone) << trace;
          continue;
        }
        ASSERT_TRUE(IsUpperVariant(strict.fault)) << trace << ": " << Verdict(strict, text);
        const F named = options == kWriteRenminbi       ? F::kPrefixWritten
                        : options == kWriteYuanRound    ? F::kYuanVariant
                        : options == kWriteZhengUpright ? F::kZhengVariant
                        : options == kWriteTraditional  ? F::kTraditionalForm
                        : options == kWriteNegative     ? F::kNegativeWritten
                                                        : strict.fault;
        EXPECT_EQ(strict.fault, named) << trace << ": " << Verdict(strict, text);
      }
    }
  }
}

}  // namespace
}  // namespace talvok
