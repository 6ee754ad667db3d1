#include "core/amount_rules.h"

namespace talvok {

bool IsValidAmountText(std::u16string_view text) noexcept {
  return ScanAmountUnits(text.data(), text.size()).fault == AmountFault::kNone;
}

AmountCheck CheckAmountText(std::u16string_view text) noexcept {
  const AmountScan scan = ScanAmountUnits(text.data(), text.size());
  return {scan.fault, scan.fault == AmountFault::kNone ? 0 : scan.offset};
}

const char* DescribeAmountFault(AmountFault fault) noexcept {
  // The limits are spelled out in the texts; keep them in step.
  static_assert(kMaxIntegerDigits == 12 && kMaxFractionDigits == 2, "update the texts below");
  switch (fault) {
    case AmountFault::kNone:
      return "valid";
    case AmountFault::kTooManyIntegerDigits:
      return "more than 12 digits before the point";
    case AmountFault::kTooManyFractionDigits:
      return "more than 2 digits after the point";
    case AmountFault::kSecondPoint:
      return "a second point";
    case AmountFault::kBadCharacter:
      return "a character other than a digit or a point";
  }
  return "unknown";
}

void CleanPastedAmountInPlace(std::u16string& text) noexcept {
  // Separators go before the trailing line breaks are cut, so "12\r\n " loses
  // its line break too.
  std::size_t kept = 0;
  std::size_t end = 0;  // just past the last unit that is not a line break
  for (const char16_t unit : text) {
    switch (ClassifyPastedUnit(unit)) {
      case PastedUnit::kRemove:
        continue;
      case PastedUnit::kPoint:
        text[kept++] = u'.';
        end = kept;
        break;
      case PastedUnit::kLineBreak:
        text[kept++] = unit;
        break;
      case PastedUnit::kKeep:
        text[kept++] = unit;
        end = kept;
        break;
    }
  }
  text.resize(end);
}

std::u16string CleanPastedAmount(std::u16string_view text) {
  std::u16string result(text);
  CleanPastedAmountInPlace(result);
  return result;
}

}  // namespace talvok
