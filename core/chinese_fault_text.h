// A reason for a refusal in Chinese, for the views that speak it (the web
// page): the same faults that the English descriptions name, in UTF-16, put
// before the character that shows them: "第3个字「零」：两个「零」连写".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace talvok {

struct ChineseFaultText {
  char16_t text[64];
  std::size_t size = 0;
  std::u16string_view view() const { return std::u16string_view(text, size); }
};

// A text that is not UTF-8, in English as talvok-cli says it, and in Chinese
// placed at its first bad byte (`byte` counted from 0): "第3个字节：不是有效的 UTF-8 编码".
inline constexpr std::string_view kNotUtf8Reason = "not valid UTF-8";
ChineseFaultText DescribeNotUtf8InChinese(std::uint64_t byte) noexcept;

namespace detail {

// The most the place takes before a reason: 第, a count of up to 20 digits,
// 个字「, the character (a surrogate pair at most), 」 and ：.
inline constexpr std::size_t kChinesePlaceRoom = 1 + 20 + 3 + 2 + 1 + 1;

// Room for a reason of `length` units whose one @ becomes a surrogate pair.
constexpr bool FitsChineseFaultText(std::size_t length) {
  return kChinesePlaceRoom + length + 1 <= sizeof(ChineseFaultText::text) / sizeof(char16_t);
}

// Whether the reason of every fault from 0 to `last` fits, `reason` giving it.
template <class Fault, class Reason>
constexpr bool EveryChineseReasonFits(Fault last, Reason reason) {
  for (int f = 0; f <= static_cast<int>(last); ++f) {
    if (!FitsChineseFaultText(reason(static_cast<Fault>(f)).size())) return false;
  }
  return true;
}

// Appends what fits.
void Append(ChineseFaultText& out, std::u16string_view units) noexcept;
void AppendNumber(ChineseFaultText& out, std::uint64_t number) noexcept;

// `reason` with each @ replaced by the character at `offset` in `text`
// (whole, when it is a surrogate pair). With `placed`, the place first,
// counting characters from 1: "第3个字「零」：", or "在文字末尾：" for a fault
// at the end of the text. `characters_before` counts the characters of a
// longer text before `text` (the spaces a reader of a long line set aside).
void WriteChineseReason(std::u16string_view reason, bool placed, std::size_t offset,
                        std::u16string_view text, ChineseFaultText& out,
                        std::uint64_t characters_before = 0) noexcept;

}  // namespace detail

}  // namespace talvok
