// The words of a reading: the reason for a refusal, and an amount in digits.

#include <cstdint>
#include <cstring>

#include "core/upper_reading.h"
#include "core/upper_reading_units.h"
#include "core/utf8.h"

namespace talvok {

namespace {

using upper::SimplifiedOf;

// The reason for each fault; @ stands for the unit named, # for its
// simplified form. A fault added here is added to ReasonInChinese below too.
const char* Reason(UpperFault fault) {
  // DescribeUpperFault walks these texts byte by byte. In UTF-8 each byte of a Chinese character
  // is 0x80 or above, so the ASCII marks @ and # cannot match inside one.
  switch (fault) {
    case UpperFault::kNone:
      return "no fault";
    case UpperFault::kUnitWithoutDigit:
      return "a unit without its digit";
    case UpperFault::kUnitForZero:
      return "@ is not written when it is 0";
    case UpperFault::kEverydayNumeral:
      return "the everyday numeral @ instead of a financial one";
    case UpperFault::kMissingZheng:
      return "整 missing after 元";
    case UpperFault::kZhengAfterFen:
      return "@ after 分";
    case UpperFault::kDoubleZero:
      return "two 零 in a row";
    case UpperFault::kNeedlessZero:
      return "零 where none belongs";
    case UpperFault::kMissingZero:
      return "零 missing where the rules require one";
    case UpperFault::kUnitOrder:
      return "units out of order or repeated";
    case UpperFault::kEmptySection:
      // The unit named is the closing one: JudgeClose reports this fault at the 万 or 亿 it has just
      // read.
      return "@ after a section of zeros";
    case UpperFault::kTooManyDigits:
      return "more than 12 integer digits";
    case UpperFault::kGapAfterPrefix:
      return "a gap between 人民币 and the amount";
    case UpperFault::kEmpty:
      return "no amount";
    case UpperFault::kIncomplete:
      return "the amount is not complete";
    case UpperFault::kTwoDigits:
      return "two digits in a row";
    case UpperFault::kMissingUnit:
      return "角 or 分 missing after a digit";
    case UpperFault::kSpaceInside:
      return "a space inside the amount";
    case UpperFault::kTextAfterAmount:
      return "text after the end of the amount";
    case UpperFault::kMisplacedWord:
      return "a word out of place";
    case UpperFault::kBadCharacter:
      return "a character that is no part of an amount";
    case UpperFault::kPrefixWritten:
      return "人民币 before the amount";
    case UpperFault::kYuanVariant:
      return "@ where 元 is written";
    case UpperFault::kZhengVariant:
      return "正 where 整 is written";
    case UpperFault::kZhengLeftOut:
      return "整 left out after 角";
    case UpperFault::kZeroAdded:
      return "零 added here";
    case UpperFault::kZeroLeftOut:
      return "零 left out here";
    case UpperFault::kTraditionalForm:
      // The one reason that uses both marks: for 萬 it becomes "萬 where 万 is written".
      return "@ where # is written";
    case UpperFault::kZeroYuanLeftOut:
      return "零元 left out";
    case UpperFault::kNegativeWritten:
      return "@ before the amount";
    case UpperFault::kNegativeZero:
      return "@ before a zero amount";
  }
  // Reached only by a value that no case lists. Standing after the switch instead of in a default,
  // it leaves the compiler able to warn about an enumerator without a case.
  return "unknown fault";
}

// The same reasons in Chinese; @ stands for the character named.
constexpr std::u16string_view ReasonInChinese(UpperFault fault) {
  switch (fault) {
    case UpperFault::kNone:
      // DescribeUpperFaultInChinese tests for kNone first and does not ask for this text.
      return u"";
    case UpperFault::kUnitWithoutDigit:
      return u"单位「@」前缺少数字";
    case UpperFault::kUnitForZero:
      return u"数位为 0 时不写「@」";
    case UpperFault::kEverydayNumeral:
      return u"「@」是普通数字，应写大写数字";
    case UpperFault::kMissingZheng:
      return u"「元」后缺少「整」";
    case UpperFault::kZhengAfterFen:
      return u"「分」后不写「@」";
    case UpperFault::kDoubleZero:
      return u"两个「零」连写";
    case UpperFault::kNeedlessZero:
      return u"此处不应有「零」";
    case UpperFault::kMissingZero:
      return u"此处按规定应写「零」";
    case UpperFault::kUnitOrder:
      return u"单位顺序错误或重复";
    case UpperFault::kEmptySection:
      return u"全为零的一节后不写「@」";
    case UpperFault::kTooManyDigits:
      return u"整数超过 12 位";
    case UpperFault::kGapAfterPrefix:
      return u"「人民币」与金额之间有空格";
    case UpperFault::kEmpty:
      return u"没有金额";
    case UpperFault::kIncomplete:
      return u"金额不完整";
    case UpperFault::kTwoDigits:
      return u"两个数字连写";
    case UpperFault::kMissingUnit:
      return u"数字后缺少「角」或「分」";
    case UpperFault::kSpaceInside:
      return u"金额中间有空格";
    case UpperFault::kTextAfterAmount:
      return u"金额之后还有文字";
    case UpperFault::kMisplacedWord:
      return u"「@」的位置不对";
    case UpperFault::kBadCharacter:
      return u"「@」不是大写金额用字";
    case UpperFault::kPrefixWritten:
      return u"金额前写有「人民币」";
    case UpperFault::kYuanVariant:
      return u"写作「@」而非「元」";
    case UpperFault::kZhengVariant:
      return u"写作「正」而非「整」";
    case UpperFault::kZhengLeftOut:
      return u"「角」后省略了「整」";
    case UpperFault::kZeroAdded:
      return u"此处多写了「零」";
    case UpperFault::kZeroLeftOut:
      return u"此处省略了「零」";
    case UpperFault::kTraditionalForm:
      // The simplified form is not given here, unlike in the English text: the Chinese reasons use
      // @ alone.
      return u"繁体字「@」";
    case UpperFault::kZeroYuanLeftOut:
      return u"省略了「零元」";
    case UpperFault::kNegativeWritten:
      return u"金额前写有「@」";
    case UpperFault::kNegativeZero:
      return u"零金额前不应写「@」";
  }
  return u"";
}

// Both languages name the limit in words.
static_assert(kMaxIntegerDigits == 12, "kTooManyDigits's reasons say 12");

// Evaluated while compiling, which is why ReasonInChinese has to stay constexpr; a failed check
// stops the build.
static_assert(detail::EveryChineseReasonFits(UpperFault::kNegativeZero, ReasonInChinese));

// Appends `unit` in UTF-8, if there is room; nothing for 0.
void AppendUnit(UpperFaultText& out, char16_t unit) {
  // Room is asked for the longest encoding a unit can have, even if this one is shorter, so a
  // character goes in whole or not at all.
  if (unit == 0 || out.size + kMaxUtf8PerUnit > sizeof out.text) return;
  out.size += EncodeCodePoint(unit, out.text + out.size);
}

}  // namespace

// `text` must be the text that `reading` was made from, because the offset in the reading indexes
// it. The result is built in the fixed array of the returned value, with `size` as its length.
UpperFaultText DescribeUpperFault(const UpperReading& reading, std::u16string_view text) noexcept {
  UpperFaultText out;
  // The offset can equal the size of the text, as when a cut text is refused at its end. The unit
  // is then 0 and a mark in the reason adds nothing.
  const char16_t unit = reading.offset < text.size() ? text[reading.offset] : char16_t{0};
  for (const char* c = Reason(reading.fault); *c != '\0'; ++c) {
    if (*c == '@') {
      AppendUnit(out, unit);
    } else if (*c == '#') {
      // SimplifiedOf gives 0 for a unit that is not a traditional form, and AppendUnit then leaves
      // the text as it is.
      AppendUnit(out, SimplifiedOf(unit));
    } else if (out.size < sizeof out.text) {
      out.text[out.size++] = *c;
    }
  }
  return out;
}

ChineseFaultText DescribeUpperFaultInChinese(const UpperReading& reading, std::u16string_view text,
                                             std::uint64_t characters_before) noexcept {
  ChineseFaultText out;
  // A reading without a fault returns the text as default-constructed, where the English function
  // says "no fault".
  if (reading.fault != UpperFault::kNone) {
    detail::WriteChineseReason(ReasonInChinese(reading.fault), reading.fault != UpperFault::kEmpty,
                               reading.offset, text, out, characters_before);
  }
  return out;
}

// Returns the number of characters written and adds no terminating null. `out` needs room for the
// longest result, 16 characters: a sign, 12 integer digits, the point and two decimals. A negative
// 12345 with jiao 6, fen 7 and two places gives -12345.67 and returns 9.
std::size_t FormatAmountDigits(const UpperAmount& amount, char* out) noexcept {
  // Two digits at a time, from the right, into the end of a scratch block.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  // Filled from its end towards its start, since the number of digits is not known beforehand; `d`
  // points at the first character written so far.
  char digits[kMaxAmountDigitsLength];
  char* const digits_end = digits + sizeof digits;
  char* d = digits_end;
  // A value up to kMaxIntegerPart passes unchanged; kMaxIntegerPart + 1 would come out as 0. The
  // bound keeps the loop below from running past the front of the scratch block.
  std::uint64_t integer = amount.integer % (kMaxIntegerPart + 1);  // room for no more
  while (integer >= 100) {
    d -= 2;
    // Pair n starts at byte 2 * n of the table. For 12345 the loop copies 45 and then 23, and
    // leaves 1 for the code after it.
    std::memcpy(d, kPairs + 2 * (integer % 100), 2);
    integer /= 100;
  }
  // What is left is 0 to 99. A single digit is written by itself, as the pair table would put a 0
  // before it; an integer part of 0 also comes here and gives one 0.
  if (integer >= 10) {
    d -= 2;
    std::memcpy(d, kPairs + 2 * integer, 2);
  } else {
    *--d = static_cast<char>('0' + integer);
  }
  // The sign comes after the digits because the block is filled leftwards. It depends on the flag
  // alone, whatever the value is.
  if (amount.negative) *--d = '-';
  std::size_t length = static_cast<std::size_t>(digits_end - d);
  std::memcpy(out, d, length);
  // `places` decides how many decimals appear, not their values: an integer of 5 with no jiao or
  // fen is 5, 5.0 or 5.00 for 0, 1 or 2 places. The remainders keep each decimal to one character.
  if (amount.places >= 1) {
    out[length++] = '.';
    out[length++] = static_cast<char>('0' + amount.jiao % 10);
    if (amount.places >= 2) out[length++] = static_cast<char>('0' + amount.fen % 10);
  }
  return length;
}

}  // namespace talvok
