// The words of a reading: the reason for a refusal, and an amount in digits.

#include <cstdint>
#include <cstring>

#include "core/upper_reading.h"
#include "core/upper_reading_units.h"
#include "core/utf8.h"

namespace talvok {

namespace {

using reading::SimplifiedOf;

// The reason for each fault; @ stands for the unit named, # for its
// simplified form.
const char* Reason(UpperFault fault) {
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
      return "@ where # is written";
    case UpperFault::kZeroYuanLeftOut:
      return "零元 left out";
  }
  return "unknown fault";
}

// Appends `unit` in UTF-8, if there is room; nothing for 0.
void AppendUnit(UpperFaultText& out, char16_t unit) {
  if (unit == 0 || out.size + kMaxUtf8PerUnit > sizeof out.text) return;
  out.size += EncodeCodePoint(unit, out.text + out.size);
}

}  // namespace

UpperFaultText DescribeUpperFault(const UpperReading& reading, std::u16string_view text) noexcept {
  UpperFaultText out;
  const char16_t unit = reading.offset < text.size() ? text[reading.offset] : char16_t{0};
  for (const char* c = Reason(reading.fault); *c != '\0'; ++c) {
    if (*c == '@') {
      AppendUnit(out, unit);
    } else if (*c == '#') {
      AppendUnit(out, SimplifiedOf(unit));
    } else if (out.size < sizeof out.text) {
      out.text[out.size++] = *c;
    }
  }
  return out;
}

std::size_t FormatAmountDigits(const UpperAmount& amount, char* out) noexcept {
  // Two digits at a time, from the right, into the end of a scratch block.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char digits[kMaxAmountDigitsLength];
  char* const digits_end = digits + sizeof digits;
  char* d = digits_end;
  std::uint64_t integer = amount.integer % 1000000000000;  // at most 12 digits
  while (integer >= 100) {
    d -= 2;
    std::memcpy(d, kPairs + 2 * (integer % 100), 2);
    integer /= 100;
  }
  if (integer >= 10) {
    d -= 2;
    std::memcpy(d, kPairs + 2 * integer, 2);
  } else {
    *--d = static_cast<char>('0' + integer);
  }
  std::size_t length = static_cast<std::size_t>(digits_end - d);
  std::memcpy(out, d, length);
  if (amount.places >= 1) {
    out[length++] = '.';
    out[length++] = static_cast<char>('0' + amount.jiao % 10);
    if (amount.places >= 2) out[length++] = static_cast<char>('0' + amount.fen % 10);
  }
  return length;
}

}  // namespace talvok