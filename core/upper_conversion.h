// Conversion of an acceptable amount text into Chinese financial uppercase.
#pragma once

#include <cstddef>
#include <cstdint>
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

// Writing options, a bit set: what the rules for financial uppercase allow
// and some documents ask for. None is the writing above, byte for byte.
using WriteOptions = std::uint32_t;
inline constexpr WriteOptions kWriteRenminbi = 0x1;      // 人民币 before the amount
inline constexpr WriteOptions kWriteYuanRound = 0x2;     // 圆 for 元
inline constexpr WriteOptions kWriteZhengUpright = 0x4;  // 正 for 整
// 零壹貳參肆伍陸柒捌玖 拾佰仟 萬億 圓 角分整, 負, 人民幣: the traditional forms
// (upper_words.h) for 贰 叁 陆 万 亿 圆 负 币.
inline constexpr WriteOptions kWriteTraditional = 0x8;
// A '-' before the amount text is taken, and written as 负 before the words
// (after 人民币). Zero has no sign: -0 and -0.00 are written as 零元整.
inline constexpr WriteOptions kWriteNegative = 0x10;
inline constexpr WriteOptions kWriteAllOptions = 0x1F;  // other bits are ignored

// Room for the longest text in UTF-8 any options make: 人民币, 负 and the most
// words, three bytes each; and no less than the default writing's room with
// its slack.
inline constexpr std::size_t kMaxWrittenUtf8 = 3 * (3 + 1 + 28) > kMaxUpperUtf8 ? 3 * (3 + 1 + 28)
                                                                                : kMaxUpperUtf8;

// Converts `text` (the amount text ConvertAmountToUpper takes, in ASCII;
// with kWriteNegative also after a '-') into its words in UTF-8 as `options`
// ask, e.g. -1234.5 with kWriteRenminbi | kWriteNegative gives
// 人民币负壹仟贰佰叁拾肆元伍角整. Writes into `out`, not terminated, and returns
// the count of bytes; 0 for the empty text, a lone '-', or a text refused.
// The words are the default writing's, from its tables, each then written
// as the options ask.
[[nodiscard]] std::size_t ConvertAmountToUpperUtf8(std::string_view text, WriteOptions options,
                                                   char (&out)[kMaxWrittenUtf8]) noexcept;

// The words of a parsed amount (from ScanAmount, without a fault) as
// `options` ask, into `out`; `negative` when a '-' stood before it, which
// makes 负 for any amount but zero. Returns the count of bytes; cannot fail.
std::size_t WriteUpperUtf8(const ParsedAmount& amount, bool negative, WriteOptions options,
                           char (&out)[kMaxWrittenUtf8]) noexcept;

namespace detail {
// The same words in UTF-8, for talvok-cli, into a buffer with room for
// kMaxUpperUtf8 bytes, of which the bytes past the returned count are
// scratch: only for callers that reserve that room (talvok-cli's output).
inline std::size_t WriteUpperUtf8(const ParsedAmount& amount, char* out) noexcept;

// The one quick conversion, talvok-cli's for a line and the C library's for
// a call: the `size` bytes at `text` (1 to 16, in 16 readable bytes, as
// PaddedAmount reads them), when they are a plain amount with a digit,
// written as words into `out` (room for kMaxUpperUtf8 bytes, as above), and
// `done` called with their count. False for any other text, which the
// caller's general path answers.
template <class Done>
bool ConvertPlainAmount(const char* text, std::size_t size, char* out, Done&& done) noexcept;
}  // namespace detail

}  // namespace talvok

#include "core/upper_words.h"

namespace talvok {

// Inline: talvok-cli writes it for every line.
inline std::size_t detail::WriteUpperUtf8(const ParsedAmount& amount, char* out) noexcept {
#ifdef TALVOK_SIZE_FIRST
  // Built for size (the npm package's module): the words from the rules the
  // tables are made from, a few hundred bytes of code for their 22 KB, each
  // word's three bytes written as it is said.
  struct Utf8Words {
    char* w;
    void Add(upper::Word word) {
      std::memcpy(w, upper::kWordUtf8[word], 3);
      w += 3;
    }
    void AddDigit(int digit) { Add(static_cast<upper::Word>(digit)); }
  } words{out};
  upper::SayParsedAmount(amount, words);
  return static_cast<std::size_t>(words.w - out);
#else
  return upper::WriteUpper(upper::kUtf8Tables, amount, out);
#endif
}

// Inlined by force: its callers call it once for each line or call.
template <class Done>
[[gnu::always_inline]] inline bool detail::ConvertPlainAmount(const char* text, std::size_t size,
                                                              char* out, Done&& done) noexcept {
  // The verdict first; the digits are read only for an amount.
  if (const PaddedAmount read{text, size}) {
    done(WriteUpperUtf8(read.amount(), out));
    return true;
  }
  return false;
}

}  // namespace talvok
