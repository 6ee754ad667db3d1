#include "cli/line_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

namespace {

// U+0800 and the surrogates start at multiples of 0x800, so the top five
// bits of a unit tell whether it is a three-byte character: 0 is below U+0800
// and 27 (0xD800 >> 11) a surrogate.
constexpr unsigned kBelowThreeBytes = 0;
constexpr unsigned kSurrogates = 0xD800 >> 11;

#ifdef __SSE2__
// Encodes the eight units at `units` into the 24 bytes at `out`, storing 28.
// Returns a mask with two bits per unit, set for a unit that is not a
// three-byte character.
inline unsigned EncodeEight(const char16_t* units, char* out) noexcept {
  const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
  const __m128i top = _mm_srli_epi16(c, 11);
  const __m128i bad = _mm_or_si128(_mm_cmpeq_epi16(top, _mm_set1_epi16(kBelowThreeBytes)),
                                   _mm_cmpeq_epi16(top, _mm_set1_epi16(kSurrogates)));

  // Each 16-bit lane gets the first two bytes of its unit, another the third.
  const __m128i low6 = _mm_set1_epi16(0x3F);
  const __m128i first = _mm_or_si128(_mm_srli_epi16(c, 12), _mm_set1_epi16(0xE0));
  const __m128i second =
      _mm_or_si128(_mm_and_si128(_mm_srli_epi16(c, 6), low6), _mm_set1_epi16(0x80));
  const __m128i third = _mm_or_si128(_mm_and_si128(c, low6), _mm_set1_epi16(0x80));
  const __m128i first_two = _mm_or_si128(first, _mm_slli_epi16(second, 8));
  // Four units per register, one per 32-bit lane as three bytes and a zero;
  // then the zero bytes are squeezed out: within each 64-bit half, and
  // between the two halves, leaving twelve bytes at the bottom.
  const __m128i keep_low3 = _mm_set1_epi64x(0x0000000000FFFFFF);
  const __m128i keep_next3 = _mm_set1_epi64x(0x0000FFFFFF000000);
  const __m128i keep_low6 = _mm_set_epi64x(0, 0x0000FFFFFFFFFFFF);
  const auto squeeze = [&](__m128i lanes) {
    const __m128i halves = _mm_or_si128(_mm_and_si128(lanes, keep_low3),
                                        _mm_and_si128(_mm_srli_epi64(lanes, 8), keep_next3));
    return _mm_or_si128(_mm_and_si128(halves, keep_low6),
                        _mm_srli_si128(_mm_andnot_si128(keep_low6, halves), 2));
  };
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), squeeze(_mm_unpacklo_epi16(first_two, third)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12),
                   squeeze(_mm_unpackhi_epi16(first_two, third)));
  return static_cast<unsigned>(_mm_movemask_epi8(bad));
}
#else
// One unit's three bytes, stored as four: the fourth byte is overwritten by
// what follows or lies in the slack.
inline void PutThreeBytes(char16_t unit, char* out) noexcept {
  const unsigned char bytes[4] = {static_cast<unsigned char>(0xE0 | (unit >> 12)),
                                  static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F)),
                                  static_cast<unsigned char>(0x80 | (unit & 0x3F)), 0};
  std::memcpy(out, bytes, sizeof bytes);
}
#endif

}  // namespace

bool WidenShortAscii(const char* bytes, std::size_t size, char16_t (&out)[kAsciiBlock]) noexcept {
#ifdef __SSE2__
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  // Only the line's own bytes count for the ASCII test.
  const __m128i in_line =
      _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(size)),
                     _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
  if (_mm_movemask_epi8(_mm_and_si128(block, in_line)) != 0) return false;
  const __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(block, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(block, zero));
  return true;
#else
  unsigned seen = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    seen |= b;
    out[i] = b;
  }
  return seen < 0x80;
#endif
}

bool EncodeThreeByteUtf8(std::u16string_view text, char* out) noexcept {
  const char16_t* const units = text.data();
  const std::size_t size = text.size();
#ifdef __SSE2__
  static_assert(kThreeByteBlock == 16, "a block is two runs of eight units");
  for (std::size_t i = 0; i < size; i += kThreeByteBlock) {
    char* const block_out = out + kMaxUtf8PerUnit * i;
    const std::uint32_t bad =
        EncodeEight(units + i, block_out) | EncodeEight(units + i + 8, block_out + 24) << 16;
    // Only the text's own units count.
    const std::size_t in_text = std::min(size - i, kThreeByteBlock);
    if ((bad & ((std::uint64_t{1} << (2 * in_text)) - 1)) != 0) return false;
  }
#else
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned top = units[i] >> 11;
    if (top == kBelowThreeBytes || top == kSurrogates) return false;
    PutThreeBytes(units[i], out + kMaxUtf8PerUnit * i);
  }
#endif
  return true;
}

void AppendUtf8(std::u16string_view text, std::string& out) {
  const std::size_t old_size = out.size();
  out.resize(old_size + kMaxUtf8PerUnit * text.size());
  out.resize(old_size + EncodeUtf8(text, out.data() + old_size));
}

}  // namespace talvok::cli
