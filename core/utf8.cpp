/*
 * Decoding and checking both run a Utf8Decoder to its end, so they accept the same input; encoding
 * goes the other way and cannot fail, because it replaces lone surrogates.
 */
#include "core/utf8.h"

namespace talvok {

bool DecodeUtf8(std::string_view utf8, std::u16string& out, std::size_t* bad_offset) {
  // Never more UTF-16 units than bytes, so one resize up front and plain
  // stores after it; the final resize only shrinks.
  out.resize(utf8.size());
  char16_t* const begin = out.data();
  char16_t* w = begin;
  Utf8Decoder decoder;
  decoder.Feed(utf8, [&w](char16_t unit) { *w++ = unit; });
  // Without this, text that stops inside a character, such as a single E4, would pass as valid.
  decoder.Finish();
  if (!decoder.valid()) {
    if (bad_offset) *bad_offset = static_cast<std::size_t>(decoder.bad_offset());
    return false;
  }
  out.resize(static_cast<std::size_t>(w - begin));
  return true;
}

bool IsUtf8(std::string_view bytes) noexcept {
  Utf8Decoder decoder;
  decoder.Check(bytes);
  decoder.Finish();
  return decoder.valid();
}

std::size_t EncodeUtf8(std::u16string_view text, char* out) noexcept {
  char* w = out;
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  while (p != end) {
    char32_t code = *p++;
    // Unsigned wrap-around turns values below D800 into huge ones, so one comparison finds
    // D800..DFFF.
    if (code - 0xD800u < 0x800u) {
      if (code < 0xDC00 && p != end && *p >= 0xDC00 && *p <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        code = 0x10000 + ((code - 0xD800) << 10) + (*p++ - 0xDC00u);
      } else {
        code = 0xFFFD;  // a surrogate without its partner
      }
    }
    w += EncodeCodePoint(code, w);
  }
  return static_cast<std::size_t>(w - out);
}

void AppendUtf8(std::u16string_view text, std::string& out) {
  const std::size_t old_size = out.size();
  out.resize(old_size + kMaxUtf8PerUnit * text.size());
  // Take data() only after the first resize, which may move the buffer; this one trims the unused
  // worst-case room.
  out.resize(old_size + EncodeUtf8(text, out.data() + old_size));
}

}  // namespace talvok
