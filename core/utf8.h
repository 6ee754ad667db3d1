// UTF-8 <-> UTF-16, written once for the whole tree (core's reasons,
// talvok-cli, the X11 clipboard), on in-memory buffers: nothing here touches
// a file or the platform, so tests and fuzzers drive it directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace talvok {

// Decodes strict UTF-8 into `out`, replacing its contents (its capacity is
// reused). Accepts exactly the shortest-form encodings of U+0000..U+10FFFF
// without surrogates; rejects overlong forms, encoded surrogates
// (U+D800..U+DFFF), code points above U+10FFFF, stray continuation bytes,
// the bytes C0, C1 and F5..FF, and sequences cut short. Characters above
// U+FFFF become surrogate pairs. On failure returns false, leaves `out` in an
// unspecified state and, if `bad_offset` is given, stores there the byte
// offset of the first sequence that is not valid. Never throws except for
// running out of memory.
[[nodiscard]] bool DecodeUtf8(std::string_view utf8, std::u16string& out,
                              std::size_t* bad_offset = nullptr);

// The same decoding, a piece at a time, in constant memory: feed the bytes
// in any split (even inside a character) and each unit is handed on as soon
// as its character is complete. After the first sequence that is not valid,
// nothing more is handed on and the rest is only counted.
class Utf8Decoder {
 public:
  // Decodes `bytes`, calling on_unit(char16_t) for every UTF-16 unit.
  template <class OnUnit>
  void Feed(std::string_view bytes, OnUnit&& on_unit);
  // Like Feed, for bytes whose units nobody needs: only checks them, and
  // passes over plain ASCII eight bytes at a time.
  void Check(std::string_view bytes);
  // Ends the input: a character still incomplete is not valid.
  void Finish();
  // Starts a new text.
  void Reset() { *this = Utf8Decoder(); }

  bool valid() const { return !failed_; }
  // Byte offset of the first sequence that is not valid (when !valid()).
  std::uint64_t bad_offset() const { return bad_; }

 private:
  void Fail() {
    failed_ = true;
    bad_ = start_;
  }

  // 64 bits wide on every build: a line streamed in pieces may be longer than
  // 4 GiB where size_t has 32 bits. Failure is a flag of its own, so that no
  // offset can be mistaken for "no error".
  std::uint64_t offset_ = 0;  // bytes fed so far
  std::uint64_t start_ = 0;   // offset of the sequence being decoded
  std::uint64_t bad_ = 0;
  bool failed_ = false;
  char32_t code_ = 0;                       // bits gathered so far
  unsigned need_ = 0;                       // continuation bytes still to come
  unsigned char low_ = 0x80, high_ = 0xBF;  // range of the next continuation byte
};

// Whether `bytes` is strict UTF-8, as DecodeUtf8 decides.
[[nodiscard]] bool IsUtf8(std::string_view bytes) noexcept;

// Writes the code point `code` (at most U+10FFFF) in UTF-8 into `out`, which
// has room for 4 bytes, and returns the number of bytes written. A surrogate
// is written as any other three-byte code point: whoever must write valid
// UTF-8 from UTF-16 uses EncodeUtf8, which pairs or replaces them. Usable at
// compile time, for tables of words.
constexpr std::size_t EncodeCodePoint(char32_t code, char* out) noexcept {
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | (code >> 6));
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (code >> 12));
    out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (code & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (code >> 18));
  out[1] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (code & 0x3F));
  return 4;
}

// Worst case of EncodeUtf8: three bytes per UTF-16 unit (a surrogate pair is
// two units and four bytes).
inline constexpr std::size_t kMaxUtf8PerUnit = 3;

// Encodes UTF-16 `text` as UTF-8 into `out`, which must have room for
// kMaxUtf8PerUnit * text.size() bytes, and returns the number of bytes
// written. A surrogate without its partner is written as U+FFFD, so the
// output is always valid UTF-8. Never allocates.
std::size_t EncodeUtf8(std::u16string_view text, char* out) noexcept;

// Convenience form: appends the UTF-8 encoding of `text` to `out`.
void AppendUtf8(std::u16string_view text, std::string& out);

// ---------------------------------------------------------------------------

template <class OnUnit>
void Utf8Decoder::Feed(std::string_view bytes, OnUnit&& on_unit) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t i = 0;
  if (!valid()) {
    offset_ += size;
    return;
  }
  for (; i < size; ++i) {
    const unsigned char byte = b[i];
    if (need_ != 0) {
      if (byte < low_ || byte > high_) {
        Fail();
        break;
      }
      code_ = (code_ << 6) | (byte & 0x3F);
      low_ = 0x80;
      high_ = 0xBF;
      if (--need_ != 0) continue;
      if (code_ >= 0x10000) {
        const char32_t above = code_ - 0x10000;
        on_unit(static_cast<char16_t>(0xD800 + (above >> 10)));
        on_unit(static_cast<char16_t>(0xDC00 + (above & 0x3FF)));
      } else {
        on_unit(static_cast<char16_t>(code_));
      }
      continue;
    }
    start_ = offset_ + i;
    if (byte < 0x80) {
      on_unit(static_cast<char16_t>(byte));
      continue;
    }
    // Lead byte: how many continuation bytes follow, and the range the first
    // of them must lie in, which is what rules out overlong forms, surrogates
    // and code points above U+10FFFF (the table of well-formed sequences).
    if (byte >= 0xC2 && byte <= 0xDF) {
      need_ = 1;
      code_ = byte & 0x1F;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      need_ = 2;
      code_ = byte & 0x0F;
      if (byte == 0xE0) low_ = 0xA0;
      if (byte == 0xED) high_ = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      need_ = 3;
      code_ = byte & 0x07;
      if (byte == 0xF0) low_ = 0x90;
      if (byte == 0xF4) high_ = 0x8F;
    } else {
      Fail();
      break;
    }
  }
  offset_ += size;
}

inline void Utf8Decoder::Check(std::string_view bytes) {
  const auto none = [](char16_t) {};
  while (valid() && !bytes.empty()) {
    std::size_t n = bytes.size() < 8 ? bytes.size() : 8;
    if (need_ == 0 && n == 8) {
      std::uint64_t eight;
      std::memcpy(&eight, bytes.data(), sizeof eight);
      if ((eight & 0x8080808080808080u) == 0) {
        offset_ += 8;
        bytes.remove_prefix(8);
        continue;
      }
    }
    Feed(bytes.substr(0, n), none);
    bytes.remove_prefix(n);
  }
}

inline void Utf8Decoder::Finish() {
  if (valid() && need_ != 0) Fail();
}

}  // namespace talvok
