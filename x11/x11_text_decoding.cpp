/*
 * Converts selection bytes to UTF-8 by the encoding the caller names. DecodeSelectionText passes
 * UTF-8 through, maps Latin-1, and hands compound text to DecodeCompoundText, which walks the
 * bytes with one flag for each half of the byte range, telling whether GB 2312 is in force there.
 * Single characters reach the output through AppendLatin1 and AppendGb2312.
 */
#include "x11/x11_text_decoding.h"

#include <iconv.h>

#include <utility>

#include "core/utf8.h"

namespace talvok::x11 {

namespace {

// A Latin-1 byte is its own code point, and two bytes of UTF-8 are enough for the highest of them:
// 0xE9 becomes C3 A9.
void AppendLatin1(std::string& utf8, unsigned char byte) {
  char bytes[2];
  utf8.append(bytes, EncodeCodePoint(byte, bytes));
}

std::string FromLatin1(std::string_view text) {
  std::string utf8;
  utf8.reserve(text.size());
  for (const char c : text) AppendLatin1(utf8, static_cast<unsigned char>(c));
  return utf8;
}

// A GB 2312 character, as its two bytes in EUC-CN, in UTF-8.
bool AppendGb2312(std::string& utf8, unsigned char first, unsigned char second) {
  // Opened on the first call and kept. A failed open is kept too, so later calls then return false
  // as well.
  static const iconv_t convert = iconv_open("UTF-8", "GB2312");
  if (convert == reinterpret_cast<iconv_t>(-1)) return false;
  char in[2] = {static_cast<char>(first), static_cast<char>(second)};
  char out[8];
  char* in_at = in;
  char* out_at = out;
  std::size_t in_left = 2, out_left = sizeof out;
  // Puts the converter back in its initial state, so that a pair that failed earlier cannot affect
  // this one.
  iconv(convert, nullptr, nullptr, nullptr, nullptr);
  if (iconv(convert, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) {
    return false;
  }
  utf8.append(out, static_cast<std::size_t>(out_at - out));
  return true;
}

}  // namespace

bool DecodeSelectionText(std::string bytes, TextEncoding encoding, std::string& utf8) {
  switch (encoding) {
    case TextEncoding::kUtf8:
      utf8 = std::move(bytes);
      return true;
    case TextEncoding::kUtf8ElseLatin1:
      utf8 = IsUtf8(bytes) ? std::move(bytes) : FromLatin1(bytes);
      return true;
    case TextEncoding::kLatin1:
      utf8 = FromLatin1(bytes);
      return true;
    case TextEncoding::kCompoundText:
      return DecodeCompoundText(bytes, utf8);
  }
  return false;
}

// An escape sequence sets the character set of one half until another changes it. For example, ESC
// $(A sets left_gb; the bytes 52 3B after it are then one character, passed on as D2 BB, which is
// U+4E00.
bool DecodeCompoundText(std::string_view text, std::string& utf8) {
  // The initial state: ASCII on the left half, Latin-1's upper half on the
  // right.
  bool left_gb = false, right_gb = false;
  utf8.clear();
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const std::string_view rest = text.substr(i);
    if (byte == 0x1B) {
      if (rest.substr(0, 3) == "\x1b%G") {
        // Without a closing sequence the UTF-8 segment runs to the end of the text. The segment
        // leaves both flags as they were.
        const std::size_t end = text.find("\x1b%@", i + 3);
        const std::string_view segment =
            text.substr(i + 3, (end == std::string_view::npos ? text.size() : end) - (i + 3));
        if (!IsUtf8(segment)) return false;
        utf8.append(segment);
        i = end == std::string_view::npos ? text.size() : end + 3;
      } else if (rest.substr(0, 3) == "\x1b(B") {
        left_gb = false;
        i += 3;
      } else if (rest.substr(0, 3) == "\x1b-A") {
        right_gb = false;
        i += 3;
      } else if (rest.substr(0, 4) == "\x1b$(A") {
        left_gb = true;
        i += 4;
      } else if (rest.substr(0, 4) == "\x1b$)A") {
        right_gb = true;
        i += 4;
      } else {
        return false;  // a character set this reader does not know
      }
      continue;
    }
    if (byte == '\t' || byte == '\n') {
      utf8 += static_cast<char>(byte);
      ++i;
      continue;
    }
    // Other controls, C1 among them (direction changes), are not text here.
    if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0)) return false;
    const bool right = byte >= 0x80;
    if (right ? right_gb : left_gb) {
      if (i + 1 >= text.size()) return false;
      const auto second = static_cast<unsigned char>(text[i + 1]);
      // The two bytes of a character must come from the same half; a mixed pair fails the whole
      // text.
      if ((second & 0x80) != (byte & 0x80)) return false;
      if (!AppendGb2312(utf8, byte | 0x80, second | 0x80)) return false;
      i += 2;
    } else {
      AppendLatin1(utf8, byte);
      ++i;
    }
  }
  return true;
}

}  // namespace talvok::x11
