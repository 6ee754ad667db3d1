// Reading an uppercase amount back into digits, strictly: 壹仟贰佰叁拾肆元伍角陆分
// gives 1234.56, and a text that is not written by the rules for amounts on
// bills and vouchers is refused with the rule it breaks and where.
//
// What is accepted (UpperForms::kAsTheRulesAllow):
// - every text ConvertAmountToUpper writes;
// - the traditional forms the rules accept: 貳 參 陸 萬 億 圓 for 贰 叁 陆 万 亿
//   圆 (and 幣 in 人民幣), each read as its simplified form, also mixed with
//   simplified ones in one text (the list and why it is complete:
//   kTraditionalForms in upper_words.h);
// - 圆 for 元, and 正 for 整;
// - 整 (or 正) after 角 written or left out: 壹元伍角整 and 壹元伍角;
// - an amount under one yuan written from 角 or 分, without 零元: 伍角整,
//   伍角伍分, 伍分 (a 零 before its first digit is refused: 零伍分 says nothing
//   the 零 could stand for, as 零壹元 does not);
// - one 零 written or left out where the rules leave it to the writer: where
//   the 元 place is 0 in a non-zero integer part and 角 is not 0 (1680.32:
//   壹仟陆佰捌拾元叁角贰分 or 壹仟陆佰捌拾元零叁角贰分), and where a run of zeros
//   ends at the 万 place and the 仟 digit after it is not 0 (107000.53:
//   壹拾万柒仟元 or 壹拾万零柒仟元; 100001000: 壹亿零壹仟元 or 壹亿壹仟元). The 亿
//   place is treated like the 万 place (1010000000: 壹拾亿壹仟万元 or
//   壹拾亿零壹仟万元): the written form already leaves that 零 out exactly as it
//   does at 万, so the rule that lets the writer add it goes with it;
// - with UpperSigns::kNegativeToo, 负 (or 負) before a negative amount, after
//   人民币 and its colon when they are written: 人民币负壹元整 is -1 (负零元整
//   is refused: zero has no sign); without it 负 is no part of an amount;
// - 人民币 before the amount, with or without a colon (: or ：), and nothing
//   between it and the first word;
// - spaces around the whole text: U+0020 and the ideographic space U+3000,
//   which Chinese input methods type; not tabs, which separate the fields of
//   a line that talvok-cli checks, nor other spaces.
// Everywhere else a run of zeros between two non-zero digits is said by
// exactly one 零 (壹仟零玖元整 for 1009), and zeros at the end of a section or
// of the integer part say nothing.
//
// UpperForms::kAsTalvokWrites accepts only the text ConvertAmountToUpper
// writes, with spaces around it; each variant above is refused and named.
//
// When a text breaks several rules, the one named is the first the text shows
// when read from the left: reading stops at the first unit after which no
// accepted text can follow (for 人民币 under kAsTalvokWrites, once the word is
// complete), and the offset names the unit that breaks the rule. That is the unit itself, except
// for 零: a 零 that turns out to stand where no zero is written is named at the 零 (in 壹仟零壹佰元
// it shows at 佰), and a 零 that is missing is named at the digit it should stand before (in
// 壹仟玖元 it shows at 元 and is named at 玖); and text after a complete amount is named at its
// first unit that is not a space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/amount_scan.h"
#include "core/chinese_fault_text.h"
#include "core/upper_words.h"

namespace talvok {

// Why a text is refused. The first group follows the rules for writing
// amounts, the second names what else is wrong, the last the variants that
// UpperForms::kAsTalvokWrites refuses.
enum class UpperFault : std::uint8_t {
  kNone,
  kUnitWithoutDigit,  // 拾 in 拾万元整, 角 right after 元: a unit needs its digit
  kUnitForZero,       // 角 in 壹元零角伍分: a place that is 0 is not written
  kEverydayNumeral,  // 一 二 … 九 十 百 千 两 〇 另 毛 念 0 instead of the financial words
  kMissingZheng,    // the text ends at 元 without 整 or 正
  kZhengAfterFen,   // 整 or 正 after 分
  kDoubleZero,      // 零零
  kNeedlessZero,    // 零 where no zero is written: 壹仟零壹佰, 壹拾零元, 壹元零伍角
  kMissingZero,     // 零 left out where the rules require it: 壹仟玖元 for 1009
  kUnitOrder,       // units out of order or repeated: 壹拾伍佰, 壹万贰万, 伍角 before 元
  kEmptySection,    // a section unit after an all-zero section: 壹亿万, 壹亿零万
  kTooManyDigits,   // 万亿 and the like: more than kMaxIntegerDigits integer digits
  kGapAfterPrefix,  // a space after 人民币 or its colon
  kEmpty,           // no amount at all (the text is empty or only spaces)
  kIncomplete,      // the text stops before the amount is complete
  kTwoDigits,       // two digits in a row: 壹贰
  kMissingUnit,     // a digit after 元 that is followed by neither 角 nor 分
  kSpaceInside,     // a space inside the amount
  kTextAfterAmount,  // anything but spaces after the end of the amount
  kMisplacedWord,    // 整, 人民币 or a colon where it has no place
  kBadCharacter,     // a character that is no part of an uppercase amount
  // Variants the rules allow but Talvok does not write.
  kPrefixWritten,    // 人民币 before the amount
  kYuanVariant,      // 圆 for 元
  kZhengVariant,     // 正 for 整
  kZhengLeftOut,     // no 整 after 角
  kZeroAdded,        // a 零 that Talvok leaves out
  kZeroLeftOut,      // a 零 that Talvok writes, left out
  kTraditionalForm,  // 貳 for 贰 and the other traditional forms
  kZeroYuanLeftOut,  // an amount under one yuan written from 角 or 分
  // Added later, after the others so that their numbers stay as they were.
  kNegativeWritten,  // 负 before the amount (a variant: Talvok writes it only on request)
  kNegativeZero,     // 负 before an amount that is zero
};

// The variants: what the rules allow and Talvok does not write.
constexpr bool IsUpperVariant(UpperFault fault) {
  return (fault >= UpperFault::kPrefixWritten && fault <= UpperFault::kZeroYuanLeftOut) ||
         fault == UpperFault::kNegativeWritten;
}

// The amount an uppercase text names.
struct UpperAmount {
  std::uint64_t integer = 0;  // the integer part, at most kMaxIntegerPart
  unsigned jiao = 0;          // the first decimal place
  unsigned fen = 0;           // the second decimal place
  int places = 0;             // 0: neither 角 nor 分 named; 1: up to 角; 2: up to 分
  bool negative = false;      // 负 was written (never for zero)
};

struct UpperReading {
  UpperFault fault = UpperFault::kNone;
  std::size_t offset = 0;  // UTF-16 index of the unit that breaks a rule
  UpperAmount amount;      // valid when fault == UpperFault::kNone
};

enum class UpperForms {
  kAsTheRulesAllow,  // every variant the rules allow
  kAsTalvokWrites,   // only what ConvertAmountToUpper writes
};

// Whether 负 may stand before the amount. Under kAsTalvokWrites it is then
// named as the variant kNegativeWritten rather than as a bad character.
enum class UpperSigns {
  kPositive,     // 负 is no part of an amount
  kNegativeToo,  // 负 before the amount makes it negative
};

// The longest text ReadUpperAmount accepts, without the spaces around it:
// 人民币： and the most words an amount takes (28:
// 玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分, or the same length with
// the optional 零 written where it can be).
inline constexpr std::size_t kMaxUpperReadLength = 4 + upper::kMaxWords;
// The same with UpperSigns::kNegativeToo, which lets 负 stand before the words;
// it takes the place of kMaxUpperReadLength below for such a reading.
inline constexpr std::size_t kMaxSignedUpperReadLength = kMaxUpperReadLength + 1;

// The spaces that may stand around an uppercase text: the ASCII space and the
// ideographic space.
constexpr bool IsSpaceAroundUpper(char16_t unit) { return unit == u' ' || unit == u'\u3000'; }

// Reads the uppercase amount in `text` (see the top of this file for what is
// accepted). On success `fault` is kNone and `amount` holds the amount; on
// refusal `fault` names the first rule broken and `offset` its unit. Never
// allocates, never reads outside `text`.
//
// One pass from left to right, and the verdict at each unit depends only on
// the units up to it, except that a space is around the text only when
// nothing but spaces follows it, and that 负 before a zero amount is named
// once the whole amount has been read, as it is accepted. So a caller that keeps only the start of
// a long text loses nothing: let T be the text without the spaces at its start and end; when T is
// longer than kMaxUpperReadLength, it is refused, and ReadUpperAmountStart(T.substr(0,
// kMaxUpperReadLength + 1), forms) gives the same fault at the same offset, counted from T's first
// unit, with one exception: when the start ends in spaces after a complete amount, the text after
// it is named at the end of the start (offset kMaxUpperReadLength + 1) and stands in T at the first
// unit past the start that is not a space. So does ReadUpperAmount on that start when its last unit
// is not a space.
//
// For a line read in pieces: skip the spaces at its start (counting them for
// the offset), keep the next kMaxUpperReadLength + 1 units, and note whether
// anything but spaces comes after them, and where. If not, ReadUpperAmount on
// the units kept is the verdict on the line; if so, ReadUpperAmountStart on
// them is.
[[nodiscard]] UpperReading ReadUpperAmount(std::u16string_view text, UpperForms forms) noexcept;
[[nodiscard]] UpperReading ReadUpperAmount(std::u16string_view text, UpperForms forms,
                                           UpperSigns signs) noexcept;

// Reads `start` as the beginning of a longer text: as if a unit that is not
// a space and is no part of any amount came after it, so that spaces at its
// end are inside the text rather than around it. Spaces at its start are
// skipped as ReadUpperAmount skips them.
[[nodiscard]] UpperReading ReadUpperAmountStart(std::u16string_view start,
                                                UpperForms forms) noexcept;
[[nodiscard]] UpperReading ReadUpperAmountStart(std::u16string_view start, UpperForms forms,
                                                UpperSigns signs) noexcept;

// The reason for a refusal of `text` in words: a short English phrase in
// UTF-8 that quotes the characters concerned, among them the one written at
// the offset where the reason names it: "two 零 in a row", "正 after 分",
// "貳 where 贰 is written". `text` is the text that was read.
struct UpperFaultText {
  char text[96];
  std::size_t size = 0;
  std::string_view view() const { return std::string_view(text, size); }
};
UpperFaultText DescribeUpperFault(const UpperReading& reading, std::u16string_view text) noexcept;

// The same reason in Chinese (the web page's words), placed at the character
// that shows it (chinese_fault_text.h); a text with no amount at all, unplaced:
// "第4个字「零」：两个「零」连写", "没有金额". Empty for kNone.
ChineseFaultText DescribeUpperFaultInChinese(const UpperReading& reading, std::u16string_view text,
                                             std::uint64_t characters_before = 0) noexcept;

// Room for the amount in digits: a minus sign, every integer digit, the point
// and the decimals.
inline constexpr std::size_t kMaxAmountDigitsLength = 1 + kMaxAmountLength;

// Writes `amount` in ASCII digits into `out` (room for kMaxAmountDigitsLength
// chars, not terminated) and returns the length: the integer part without
// leading zeros (0 when it is zero), then, when 角 or 分 is named, a point and
// the decimals up to the last place named: 1234.56, 1.5, 0.05, 100000, 0;
// with a '-' in front when it is negative: -1234.56.
std::size_t FormatAmountDigits(const UpperAmount& amount, char* out) noexcept;

}  // namespace talvok
