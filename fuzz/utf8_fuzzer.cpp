// Fuzzes the strict UTF-8 <-> UTF-16 conversions (core/utf8.h) talvok-cli reads
// and writes with.
//
// The same input serves as UTF-8 to decode, whole and in pieces cut where
// the input itself says, and as UTF-16 units to encode.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/utf8.h"
#include "fuzz/fuzz_support.h"

namespace {

[[noreturn]] void FailBytes(const char* what, std::string_view bytes) {
  std::fprintf(stderr, "property failed: %s\n  input bytes:", what);
  for (unsigned char b : bytes) std::fprintf(stderr, " %02X", b);
  std::fputc('\n', stderr);
  std::abort();
}

// Strict UTF-8, written as a general decoder followed by the checks for
// overlong forms, surrogates and the top of the code space. Returns the
// offset of the first bad sequence, or npos.
std::size_t FirstBadUtf8(std::string_view text) {
  const auto* b = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length;
    char32_t cp;
    // clang-format off
    if (b[i] < 0x80) { ++i; continue; }
    if ((b[i] & 0xE0) == 0xC0) { length = 2; cp = b[i] & 0x1F; }
    else if ((b[i] & 0xF0) == 0xE0) { length = 3; cp = b[i] & 0x0F; }
    else if ((b[i] & 0xF8) == 0xF0) { length = 4; cp = b[i] & 0x07; }
    else return i;
    // clang-format on
    if (i + length > text.size()) return i;
    for (std::size_t k = 1; k < length; ++k) {
      if ((b[i + k] & 0xC0) != 0x80) return i;
      cp = (cp << 6) | (b[i + k] & 0x3F);
    }
    const char32_t shortest_from[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < shortest_from[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return i;
    i += length;
  }
  return std::string_view::npos;
}

void CheckDecoding(std::string_view bytes) {
  std::u16string decoded;
  std::size_t bad = 0;
  const bool accepted = talvok::DecodeUtf8(bytes, decoded, &bad);
  const std::size_t expected_bad = FirstBadUtf8(bytes);
  if (accepted != (expected_bad == std::string_view::npos))
    FailBytes("DecodeUtf8 accepts or rejects against the strict rules", bytes);
  std::u16string again = u"leftover";
  if (talvok::DecodeUtf8(bytes, again) != accepted)
    FailBytes("DecodeUtf8 without an offset decides differently", bytes);
  // The decoder in pieces, cut where the input's own bytes say, decides the
  // same and gives the same units.
  talvok::Utf8Decoder pieces;
  std::u16string piece_units;
  std::size_t at = 0;
  for (std::size_t k = 0; at < bytes.size(); ++k) {
    const std::size_t n = 1 + static_cast<unsigned char>(bytes[k % bytes.size()]) % 5;
    pieces.Feed(bytes.substr(at, n), [&](char16_t unit) { piece_units += unit; });
    at += n;
  }
  pieces.Finish();
  if (pieces.valid() != accepted) FailBytes("the decoder in pieces decides differently", bytes);
  if (!accepted && pieces.bad_offset() != expected_bad)
    FailBytes("the decoder in pieces reports the wrong offset", bytes);
  if (accepted && piece_units != decoded)
    FailBytes("the decoder in pieces gives other units", bytes);
  if (!accepted) {
    if (bad != expected_bad) FailBytes("DecodeUtf8 reports the wrong offset", bytes);
    std::u16string prefix;
    if (!talvok::DecodeUtf8(bytes.substr(0, bad), prefix))
      FailBytes("bytes before the reported offset do not decode", bytes);
    return;
  }
  if (again != decoded) FailBytes("DecodeUtf8 depends on what the output held", bytes);
  // Strict decoding has one encoding per text, so encoding gives the bytes back.
  std::string encoded;
  talvok::AppendUtf8(decoded, encoded);
  if (encoded != bytes) FailBytes("decoded text does not encode back to its bytes", bytes);
}

void CheckEncoding(const std::u16string& text) {
  std::string encoded(talvok::kMaxUtf8PerUnit * text.size(), '\0');
  encoded.resize(talvok::EncodeUtf8(text, encoded.data()));
  std::string appended = "x";
  talvok::AppendUtf8(text, appended);
  if (appended != "x" + encoded) talvok::fuzz::Fail("AppendUtf8 differs from EncodeUtf8", text);

  // Lone surrogates become U+FFFD; everything else must come back unchanged.
  std::u16string expected = text;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const char16_t c = expected[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    const bool low = c >= 0xDC00 && c <= 0xDFFF;
    if (high && i + 1 < expected.size() && expected[i + 1] >= 0xDC00 && expected[i + 1] <= 0xDFFF) {
      ++i;
    } else if (high || low) {
      expected[i] = 0xFFFD;
    }
  }
  std::u16string decoded;
  if (!talvok::DecodeUtf8(encoded, decoded))
    talvok::fuzz::Fail("encoded text is not valid UTF-8", text);
  if (decoded != expected) talvok::fuzz::Fail("encode then decode does not round-trip", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckDecoding(bytes);
  CheckEncoding(talvok::fuzz::UnitsFromBytes(data, size));
  return 0;
}
