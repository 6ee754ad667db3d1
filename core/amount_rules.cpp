#include "core/amount_rules.h"

#include <algorithm>

namespace talvok {

namespace {

constexpr bool IsDigit(char16_t c) { return static_cast<char16_t>(c - u'0') <= 9; }

}  // namespace

// Two tight runs (integer digits, then fraction digits) instead of one loop
// with a state flag: this is on the path of every conversion, and the first
// unit that ends a run is exactly the first offending unit.
AmountCheck CheckAmountText(std::u16string_view text) noexcept {
  const std::size_t size = text.size();
  // Each run reads at most one digit past its limit.
  std::size_t end = std::min(size, kMaxIntegerDigits + 1);
  std::size_t i = 0;
  while (i < end && IsDigit(text[i])) ++i;
  if (i > kMaxIntegerDigits) return {AmountFault::kTooManyIntegerDigits, kMaxIntegerDigits};
  if (i == size) return {};
  if (text[i] != u'.') return {AmountFault::kBadCharacter, i};
  const std::size_t fraction = ++i;
  end = std::min(size, fraction + kMaxFractionDigits + 1);
  while (i < end && IsDigit(text[i])) ++i;
  if (i - fraction > kMaxFractionDigits) {
    return {AmountFault::kTooManyFractionDigits, fraction + kMaxFractionDigits};
  }
  if (i == size) return {};
  return {text[i] == u'.' ? AmountFault::kSecondPoint : AmountFault::kBadCharacter, i};
}

bool IsValidAmountText(std::u16string_view text) noexcept {
  // Anything longer than 12 digits, a point and 2 digits cannot pass; the
  // length test keeps the scan short for huge pasted texts.
  if (text.size() > kMaxIntegerDigits + 1 + kMaxFractionDigits) return false;
  return CheckAmountText(text).fault == AmountFault::kNone;
}

const char* DescribeAmountFault(AmountFault fault) noexcept {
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
  // Commas and spaces go before the trailing line breaks are cut, so "12\r\n "
  // loses its line break too.
  text.erase(std::remove_if(text.begin(), text.end(),
                            [](char16_t c) {
                              return c == u',' || c == u'\uFF0C' || c == u' ';
                            }),
             text.end());
  std::replace(text.begin(), text.end(), u'\uFF0E', u'.');
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == u'\r' || text[end - 1] == u'\n')) --end;
  text.resize(end);
}

std::u16string CleanPastedAmount(std::u16string_view text) {
  std::u16string result(text);
  CleanPastedAmountInPlace(result);
  return result;
}

}  // namespace talvok
