/*
 * Builds Chinese fault reasons in a fixed buffer of UTF-16 units, without allocating. Text and
 * numbers alike go through Append, which drops units once the buffer is full, so overlong output
 * is cut and never written past the end. WriteChineseReason empties the buffer first, then puts
 * the optional place before the reason.
 */
#include "core/chinese_fault_text.h"

namespace talvok {

namespace detail {

void Append(ChineseFaultText& out, std::u16string_view units) noexcept {
  for (const char16_t unit : units) {
    if (out.size < sizeof out.text / sizeof out.text[0]) out.text[out.size++] = unit;
  }
}

void AppendNumber(ChineseFaultText& out, std::uint64_t number) noexcept {
  // 24 units hold the 20 digits of the largest 64-bit number. They are stored lowest first and
  // appended backwards; the do loop gives 0 its one digit.
  char16_t digits[24];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char16_t>(u'0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (count > 0) Append(out, std::u16string_view(&digits[--count], 1));
}

void WriteChineseReason(std::u16string_view reason, bool placed, std::size_t offset,
                        std::u16string_view text, ChineseFaultText& out,
                        std::uint64_t characters_before) noexcept {
  out.size = 0;
  std::u16string_view at;  // the character at the offset, whole
  if (offset < text.size()) {
    // A high surrogate counts as half of a pair only when a low one follows; alone, it is quoted
    // as one unit.
    const bool pair = offset + 1 < text.size() && (text[offset] & 0xFC00) == 0xD800 &&
                      (text[offset + 1] & 0xFC00) == 0xDC00;
    at = text.substr(offset, pair ? 2 : 1);
  }
  if (placed) {
    if (at.empty()) {
      Append(out, u"在文字末尾");
    } else {
      std::uint64_t characters = characters_before + 1;
      for (std::size_t i = 0; i < offset; ++i) {
        // Low surrogates are skipped so that a pair counts once: one letter, then a pair, puts
        // offset 3 at character 3.
        if ((text[i] & 0xFC00) != 0xDC00) ++characters;
      }
      Append(out, u"第");
      AppendNumber(out, characters);
      Append(out, u"个字「");
      Append(out, at);
      Append(out, u"」");
    }
    Append(out, u"：");
  }
  for (const char16_t unit : reason) {
    if (unit == u'@') {
      Append(out, at);
    } else {
      Append(out, std::u16string_view(&unit, 1));
    }
  }
}

}  // namespace detail

ChineseFaultText DescribeNotUtf8InChinese(std::uint64_t byte) noexcept {
  ChineseFaultText out;
  detail::Append(out, u"第");
  detail::AppendNumber(out, byte + 1);
  detail::Append(out, u"个字节：不是有效的 UTF-8 编码");
  return out;
}

}  // namespace talvok
