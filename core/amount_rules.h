// Rules for a lowercase amount text, and the tidying of pasted text.
//
// The rules themselves are stated once, in ScanAmount (amount_scan.h); the
// functions here answer from it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/amount_scan.h"

namespace talvok {

// True when `text` is an acceptable amount text. Looks at no more than the
// first kMaxAmountLength + 1 units; never allocates.
[[nodiscard]] bool IsValidAmountText(std::u16string_view text) noexcept;

struct AmountCheck {
  AmountFault fault = AmountFault::kNone;
  std::size_t offset = 0;  // UTF-16 index of the offending unit
};

// The first fault of `text` and where it is; kNone for an acceptable text.
[[nodiscard]] AmountCheck CheckAmountText(std::u16string_view text) noexcept;

// A short English description of `fault`, for diagnostics.
const char* DescribeAmountFault(AmountFault fault) noexcept;

// Tidies text copied from a spreadsheet or a document: removes ASCII and
// full-width commas and spaces, turns full-width full stops into ASCII ones,
// and cuts the run of CR/LF at the end. Nothing else is touched, so tabs,
// ideographic spaces, leading or inner line breaks and full-width digits stay
// and make the result fail IsValidAmountText. Never fails and never lengthens.
std::u16string CleanPastedAmount(std::u16string_view text);

// In-place form of CleanPastedAmount, for callers that reuse one buffer.
void CleanPastedAmountInPlace(std::u16string& text) noexcept;

// What the clean-up does with one unit, for callers that tidy text as it
// streams in (talvok-cli on a line of any length).
enum class PastedUnit {
  kKeep,       // stays as it is
  kRemove,     // a separator: removed wherever it stands
  kPoint,      // a full-width full stop: becomes '.'
  kLineBreak,  // CR or LF: removed only from the run at the end
};
constexpr PastedUnit ClassifyPastedUnit(char16_t unit) noexcept {
  switch (unit) {
    case u',':
    case u'\uFF0C':
    case u' ':
      return PastedUnit::kRemove;
    case u'\uFF0E':
      return PastedUnit::kPoint;
    case u'\r':
    case u'\n':
      return PastedUnit::kLineBreak;
    default:
      return PastedUnit::kKeep;
  }
}

}  // namespace talvok
