// Rules for a lowercase amount text, and the tidying of pasted text.
//
// An amount text is UTF-16 as typed or pasted: ASCII digits with at most one
// full stop, at most 12 digits before the point (leading zeros count) and at
// most 2 after it. The empty text, a lone point, "12." and ".5" are all
// acceptable: each is a state the user passes through while typing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvok {

inline constexpr std::size_t kMaxIntegerDigits = 12;
inline constexpr std::size_t kMaxFractionDigits = 2;

// True when `text` is an acceptable amount text. Looks at no more than the
// first 15 units (longer text is refused by its length); never allocates.
bool IsValidAmountText(std::u16string_view text) noexcept;

// Why a text is not acceptable, for callers that explain a refusal.
enum class AmountFault {
  kNone,               // acceptable
  kTooManyIntegerDigits,  // a 13th digit before the point
  kTooManyFractionDigits, // a 3rd digit after the point
  kSecondPoint,        // a second full stop
  kBadCharacter,       // anything that is neither a digit nor a full stop
};

struct AmountCheck {
  AmountFault fault = AmountFault::kNone;
  std::size_t offset = 0;  // UTF-16 index of the offending unit
};

// The same scan as IsValidAmountText, reporting the first fault and where it is.
AmountCheck CheckAmountText(std::u16string_view text) noexcept;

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

}  // namespace talvok
