#include "core/amount_rules.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/amount_scan.h"

namespace talvok {

namespace {

constexpr bool IsDigit(char16_t c) { return static_cast<char16_t>(c - u'0') <= 9; }

// Four units at once, as one 64-bit word. The order of the lanes does not
// matter: only whether all of them are digits.
std::uint64_t LoadFour(const char16_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Non-zero when any of the four 16-bit lanes of `v` is not an ASCII digit.
// The XOR turns exactly '0'..'9' into 0..9; a lane is then more than 9 when
// its top bit is set or when adding 0x7FF6 to its other bits reaches the top
// bit, which never carries into the next lane.
constexpr std::uint64_t NonDigitLanes(std::uint64_t v) {
  const std::uint64_t x = v ^ 0x0030003000300030u;
  return (((x & 0x7FFF7FFF7FFF7FFFu) + 0x7FF67FF67FF67FF6u) | x) & 0x8000800080008000u;
}

// True when the `n` units at `p` (at most 12) are all digits. Four at a time,
// the last four overlapping the ones before so there is no tail to finish.
bool AllDigits(const char16_t* p, std::size_t n) {
  if (n < 4) {
    for (std::size_t i = 0; i < n; ++i) {
      if (!IsDigit(p[i])) return false;
    }
    return true;
  }
  std::uint64_t bad = NonDigitLanes(LoadFour(p + n - 4));
  for (std::size_t i = 0; i + 4 < n; i += 4) bad |= NonDigitLanes(LoadFour(p + i));
  return bad == 0;
}

}  // namespace

// The quick yes or no on every conversion's path. An acceptable text has at
// most two digits after its point, so only the last three units can be the
// point; then all the others must be digits, a second point included.
bool IsValidAmountText(std::u16string_view text) noexcept {
  const std::size_t size = text.size();
  if (size > kMaxIntegerDigits + 1 + kMaxFractionDigits) return false;
  const char16_t* const s = text.data();
  if (size == 0) return true;
  const std::size_t point = detail::FindPointNearEnd(s, size);
  if (point > kMaxIntegerDigits) return false;
  return AllDigits(s, point) && (point + 1 >= size || IsDigit(s[point + 1])) &&
         (point + 2 >= size || IsDigit(s[point + 2]));
}

// Two tight runs (integer digits, then fraction digits) instead of one loop
// with a state flag: the first unit that ends a run is exactly the first
// offending unit. Acceptable text, the usual case, takes the quicker test.
AmountCheck CheckAmountText(std::u16string_view text) noexcept {
  if (IsValidAmountText(text)) return {};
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
                            [](char16_t c) { return c == u',' || c == u'\uFF0C' || c == u' '; }),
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
