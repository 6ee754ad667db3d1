// Rules for a lowercase amount text, and the tidying of pasted text.
//
// The rules themselves are stated once, in ScanAmount (amount_scan.h); the
// functions here answer from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/amount_scan.h"
#include "core/chinese_fault_text.h"

namespace talvok {

namespace detail {
constexpr std::array<char16_t, kMaxAmountLength> LongestAmountUnits() {
  std::array<char16_t, kMaxAmountLength> units{};
  for (std::size_t i = 0; i < kMaxAmountLength; ++i)
    units[i] = i == kMaxIntegerDigits ? u'.' : u'9';
  return units;
}
inline constexpr auto kLongestAmountUnits = LongestAmountUnits();
}  // namespace detail

// The longest acceptable text, every digit a 9 (999999999999.99), and the one
// with the longest uppercase: what a view makes its fields wide enough for.
inline constexpr std::u16string_view kLongestAmount(detail::kLongestAmountUnits.data(),
                                                    kMaxAmountLength);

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

// The same reason in Chinese, placed at the unit `offset` of `text` as
// chinese_fault_text.h places it, after `characters_before` characters that
// are not in `text`; an empty text's missing digit unplaced. Empty for kNone.
ChineseFaultText DescribeAmountFaultInChinese(AmountFault fault, std::size_t offset,
                                              std::u16string_view text,
                                              std::uint64_t characters_before = 0) noexcept;

// A '-' taken as a sign (kWriteNegative) with no amount after it: in English
// as talvok-cli says it, and in Chinese placed at the sign, which stands
// after `characters_before` characters.
inline constexpr std::string_view kSignWithoutAmountReason = "a minus sign without an amount";
ChineseFaultText DescribeSignWithoutAmountInChinese(std::uint64_t characters_before) noexcept;

// Tidies text copied from a spreadsheet or a document, so that what the cell
// shows is what gets converted, and nothing is ever read as another amount:
// - spaces go and full-width full stops become ASCII ones (12 345．6);
// - the run of CR/LF at the end goes (a copied cell ends with a line break);
// - one currency sign, ¥ or ￥, in front goes (¥1,234.50, the way accounting
//   sheets show amounts); a sign anywhere else, or two, stay;
// - commas, ASCII or full-width, go only when every one of them separates
//   thousands: in the integer part, one to three digits before the first
//   and exactly three between commas and after the last (1,234,567.89).
//   Any other comma may be a decimal comma (1234,50 in a German sheet), and
//   removing it would multiply the amount by 100, so then every comma stays.
// Each step looks at the text as the steps before it left it. What stays
// (tabs, ideographic spaces, leading or inner line breaks, full-width digits,
// signs, brackets, the commas of a text that is not grouped by thousands)
// makes the result fail IsValidAmountText. Never fails and never lengthens;
// cleaning a cleaned text changes nothing.
std::u16string CleanPastedAmount(std::u16string_view text);

// In-place form of CleanPastedAmount, for callers that reuse one buffer.
void CleanPastedAmountInPlace(std::u16string& text) noexcept;

// What the clean-up does with one unit wherever it stands, for callers that
// tidy text as it streams in (talvok-cli on a line of any length).
enum class PastedUnit {
  kKeep,       // stays as it is, as far as this step goes
  kSpace,      // removed wherever it stands
  kPoint,      // a full-width full stop: becomes '.'
  kLineBreak,  // CR or LF: removed only from the run at the end
};
constexpr PastedUnit ClassifyPastedUnit(char16_t unit) noexcept {
  switch (unit) {
    case u' ':
      return PastedUnit::kSpace;
    case u'\uFF0E':
      return PastedUnit::kPoint;
    case u'\r':
    case u'\n':
      return PastedUnit::kLineBreak;
    default:
      return PastedUnit::kKeep;
  }
}

constexpr bool IsPastedComma(char16_t unit) noexcept { return unit == u',' || unit == u'\uFF0C'; }
constexpr bool IsCurrencySign(char16_t unit) noexcept {
  return unit == u'\u00A5' || unit == u'\uFFE5';
}

// Decides, from the units the first step keeps (no spaces, full stops made
// ASCII, the line breaks at the end left out), whether the leading currency
// sign and the commas go. Takes the units one at a time, in order, so that a
// line of any length is judged in constant memory. The rule is stated here
// once; CleanPastedAmount and talvok-cli both follow it.
class PastedAmountTidy {
 public:
  void Take(char16_t unit) noexcept;

  // True when the first unit is the text's one currency sign, to be removed.
  [[nodiscard]] bool drops_sign() const noexcept { return first_is_sign_ && signs_ == 1; }
  // True when the text has commas and every one separates thousands: they are
  // all removed. Otherwise every comma stays.
  [[nodiscard]] bool drops_commas() const noexcept {
    return commas_ != 0 && !broken_ && (in_fraction_ || group_ == 3);
  }
  // How many commas the text has.
  [[nodiscard]] std::uint64_t commas() const noexcept { return commas_; }

 private:
  std::uint64_t units_ = 0;
  std::uint64_t signs_ = 0;
  std::uint64_t commas_ = 0;
  bool first_is_sign_ = false;
  bool in_fraction_ = false;  // past the point
  bool broken_ = false;       // a comma that separates no thousands
  unsigned lead_ = 0;         // digits before the first comma; 4 once that cannot be 1 to 3
  unsigned group_ = 0;        // digits since the last comma
};

}  // namespace talvok
