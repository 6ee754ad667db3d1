// Conversion of an acceptable amount text into Chinese financial uppercase.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/amount_scan.h"

namespace talvok {

// The nineteen one-character words every uppercase text is built from, in
// this order: the digits 零..玖 (0-9), the place units 拾佰仟 (10-12), 元角分整
// (13-16) and the section units 万亿 (17-18). Each slot holds its character
// followed by zeros.
inline constexpr std::size_t kWordCount = 19;
extern const char16_t WordTable[kWordCount][4];

// Room for the longest uppercase text, in UTF-16 units, with the slack the
// conversion writes into past the words.
inline constexpr std::size_t kMaxUpperLength = 48;

// Converts `text` into its uppercase words, e.g. 1234.56 gives
// 壹仟贰佰叁拾肆元伍角陆分. Returns the empty text for the empty text, and also
// for any text that fails IsValidAmountText (more than 12 integer digits
// included): such text is refused, never read out of bounds.
std::u16string ConvertAmountToUpper(std::u16string_view text);

// Allocation-free form: writes the words into `out` (room for kMaxUpperLength
// units, not terminated) and returns their count; 0 means empty or refused.
[[nodiscard]] std::size_t ConvertAmountToUpper(std::u16string_view text,
                                               char16_t (&out)[kMaxUpperLength]) noexcept;

// The words of a parsed amount (from ScanAmount, without a fault), which
// always has words, into `out`; returns their count. Cannot fail.
std::size_t WriteUpperUtf16(const ParsedAmount& amount, char16_t (&out)[kMaxUpperLength]) noexcept;

// Room for the longest uppercase text in UTF-8, with the slack written into.
inline constexpr std::size_t kMaxUpperUtf8 = 3 * 28 + 16;

namespace detail {
// The same words in UTF-8, for talvok-cli, into a buffer with room for
// kMaxUpperUtf8 bytes, of which the bytes past the returned count are
// scratch: only for callers that reserve that room (talvok-cli's output).
inline std::size_t WriteUpperUtf8(const ParsedAmount& amount, char* out) noexcept;
}  // namespace detail

}  // namespace talvok

#include "core/upper_words.h"

namespace talvok {

// Inline: talvok-cli writes it for every line.
inline std::size_t detail::WriteUpperUtf8(const ParsedAmount& amount, char* out) noexcept {
  return upper::WriteUpper(upper::kUtf8Tables, amount, out);
}

}  // namespace talvok
