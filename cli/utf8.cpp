#include "cli/utf8.h"

namespace talvok::cli {

bool DecodeUtf8(std::string_view utf8, std::u16string& out, std::size_t* bad_offset) {
  // Never more UTF-16 units than bytes, so one resize up front and plain
  // stores after it; the final resize only shrinks.
  out.resize(utf8.size());
  char16_t* const begin = out.data();
  char16_t* w = begin;
  const auto* const bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t size = utf8.size();
  std::size_t i = 0;
  while (i < size) {
    const unsigned char b0 = bytes[i];
    if (b0 < 0x80) {
      *w++ = b0;
      ++i;
      continue;
    }
    // Lead byte: how many continuation bytes follow, and the range the first
    // of them must lie in, which is what rules out overlong forms, surrogates
    // and code points above U+10FFFF (the table of well-formed sequences).
    std::size_t extra;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    char32_t cp;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      extra = 1;
      cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      extra = 2;
      cp = b0 & 0x0F;
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      extra = 3;
      cp = b0 & 0x07;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      if (bad_offset) *bad_offset = i;
      return false;
    }
    if (size - i <= extra) {
      if (bad_offset) *bad_offset = i;
      return false;
    }
    const unsigned char b1 = bytes[i + 1];
    if (b1 < lo || b1 > hi) {
      if (bad_offset) *bad_offset = i;
      return false;
    }
    cp = (cp << 6) | (b1 & 0x3F);
    for (std::size_t k = 2; k <= extra; ++k) {
      const unsigned char b = bytes[i + k];
      if ((b & 0xC0) != 0x80) {
        if (bad_offset) *bad_offset = i;
        return false;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    i += extra + 1;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      *w++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *w++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *w++ = static_cast<char16_t>(cp);
    }
  }
  out.resize(static_cast<std::size_t>(w - begin));
  return true;
}

std::size_t EncodeUtf8(std::u16string_view text, char* out) noexcept {
  // Unsigned bytes and local pointers keep the loop tight; the three-byte
  // case comes first after ASCII because it is every Chinese character.
  auto* w = reinterpret_cast<unsigned char*>(out);
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  while (p != end) {
    const unsigned cp = *p++;
    if (cp < 0x80) {
      *w++ = static_cast<unsigned char>(cp);
    } else if (cp - 0xD800u >= 0x800u && cp >= 0x800) {
      w[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
      w[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
      w[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
      w += 3;
    } else if (cp < 0x800) {
      w[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
      w[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
      w += 2;
    } else if (cp < 0xDC00 && p != end && *p >= 0xDC00 && *p <= 0xDFFF) {
      const unsigned full = 0x10000 + ((cp - 0xD800) << 10) + (*p++ - 0xDC00u);
      w[0] = static_cast<unsigned char>(0xF0 | (full >> 18));
      w[1] = static_cast<unsigned char>(0x80 | ((full >> 12) & 0x3F));
      w[2] = static_cast<unsigned char>(0x80 | ((full >> 6) & 0x3F));
      w[3] = static_cast<unsigned char>(0x80 | (full & 0x3F));
      w += 4;
    } else {
      // A surrogate without its partner: U+FFFD.
      w[0] = 0xEF;
      w[1] = 0xBF;
      w[2] = 0xBD;
      w += 3;
    }
  }
  return static_cast<std::size_t>(w - reinterpret_cast<unsigned char*>(out));
}

void AppendUtf8(std::u16string_view text, std::string& out) {
  const std::size_t old_size = out.size();
  out.resize(old_size + kMaxUtf8PerUnit * text.size());
  out.resize(old_size + EncodeUtf8(text, out.data() + old_size));
}

}  // namespace talvok::cli
