// Byte-level pieces of talvok-cli: splitting input into lines and converting
// between UTF-8 and UTF-16. Nothing here touches a file or the platform, so
// every function works on in-memory buffers and can be driven directly by
// tests and fuzzers.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace talvok::cli {

// How many bytes WidenShortAscii takes at once, and how many readable bytes
// LineSplitter can promise after each line.
inline constexpr std::size_t kAsciiBlock = 16;

// Splits a byte stream, fed in chunks of any size, into lines.
//
// A line ends at LF (0x0A). One CR (0x0D) directly before that LF belongs to
// the terminator and is not part of the line; any other CR is kept, including
// a CR at the very end of input without a following LF. Bytes after the last
// LF form one more line, reported by Finish(); input that ends with LF has no
// such line, and empty input has no lines at all. Lines may contain any byte,
// NUL included; nothing is decoded here.
//
// Usage, for a whole buffer `data`:
//   LineSplitter splitter;
//   splitter.Feed(data, on_line);
//   splitter.Finish(on_line);
// where `on_line` is callable as on_line(std::string_view line). The view is
// valid only during that call. Feeding the same bytes in any chunking gives
// the same lines. Lines lying inside one chunk are passed without copying;
// only a line that crosses a chunk boundary is gathered in an internal buffer
// whose capacity is reused, so a steady stream allocates nothing per line.
//
// When every chunk fed is followed in memory by kLinePadding readable bytes,
// so is every line passed to on_line (their contents are unspecified): a line
// inside a chunk is followed by its LF and the rest of the chunk, and the
// buffer for a gathered line gets that padding here. This lets a caller read
// a short line a whole block at a time.
class LineSplitter {
 public:
  static constexpr std::size_t kLinePadding = kAsciiBlock;

  // Reports, in order, every line that the bytes of `chunk` complete.
  template <class OnLine>
  void Feed(std::string_view chunk, OnLine&& on_line) {
    const char* p = chunk.data();
    const char* const end = p + chunk.size();
    while (p != end) {
      const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
      if (lf == nullptr) {
        pending_.append(p, static_cast<std::size_t>(end - p));
        has_pending_ = true;
        return;
      }
      const char* const stop = static_cast<const char*>(lf);
      if (has_pending_) {
        pending_.append(p, static_cast<std::size_t>(stop - p));
        on_line(WithoutCr(Padded(pending_)));
        pending_.clear();
        has_pending_ = false;
      } else {
        on_line(WithoutCr(std::string_view(p, static_cast<std::size_t>(stop - p))));
      }
      p = stop + 1;
    }
  }

  // Ends the input: reports the last line if it had no LF. The splitter is
  // then empty and may be fed a new stream.
  template <class OnLine>
  void Finish(OnLine&& on_line) {
    if (!has_pending_) return;
    on_line(Padded(pending_));
    pending_.clear();
    has_pending_ = false;
  }

 private:
  // The gathered line, after which kLinePadding bytes are appended.
  static std::string_view Padded(std::string& line) {
    const std::size_t size = line.size();
    line.append(kLinePadding, '\0');
    return std::string_view(line.data(), size);
  }

  static std::string_view WithoutCr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

  std::string pending_;
  // Separate from pending_.empty(): a chunk that ends right after an LF leaves
  // no line open, one that ends after other bytes does.
  bool has_pending_ = false;
};

// Decodes strict UTF-8 into `out`, replacing its contents (its capacity is
// reused). Accepts exactly the shortest-form encodings of U+0000..U+10FFFF
// without surrogates; rejects overlong forms, encoded surrogates
// (U+D800..U+DFFF), code points above U+10FFFF, stray continuation bytes,
// the bytes C0, C1 and F5..FF, and sequences cut short. Characters above
// U+FFFF become surrogate pairs. On failure returns false, leaves `out` in an
// unspecified state and, if `bad_offset` is given, stores there the byte
// offset of the first sequence that is not valid. Never throws except for
// running out of memory.
bool DecodeUtf8(std::string_view utf8, std::u16string& out, std::size_t* bad_offset = nullptr);

// Widens the `size` bytes at `bytes` (size <= kAsciiBlock) into UTF-16 units
// at `out` when all of them are ASCII, and returns true: the same units
// DecodeUtf8 would give. Returns false when one of them is 0x80 or above;
// such input needs DecodeUtf8. Always reads kAsciiBlock bytes at `bytes` and
// writes kAsciiBlock units at `out`, whatever `size` is, so that a line of any
// length up to the block costs the same few instructions and no branch that
// depends on its length: the units past `size` are unspecified.
bool WidenShortAscii(const char* bytes, std::size_t size, char16_t (&out)[kAsciiBlock]) noexcept;

// Worst case of EncodeUtf8: three bytes per UTF-16 unit (a surrogate pair is
// two units and four bytes).
inline constexpr std::size_t kMaxUtf8PerUnit = 3;

// Encodes UTF-16 `text` as UTF-8 into `out`, which must have room for
// kMaxUtf8PerUnit * text.size() bytes, and returns the number of bytes
// written. A surrogate without its partner is written as U+FFFD, so the
// output is always valid UTF-8. Never allocates.
std::size_t EncodeUtf8(std::u16string_view text, char* out) noexcept;

// EncodeThreeByteUtf8 works in blocks of this many units, and may store up
// to kThreeByteSlack bytes past the encoding.
inline constexpr std::size_t kThreeByteBlock = 16;
inline constexpr std::size_t kThreeByteSlack = 3 * (kThreeByteBlock - 1) + 4;

// Encodes `text` like EncodeUtf8 when every unit is a character of three
// UTF-8 bytes (U+0800..U+FFFF without the surrogates), as every Chinese
// character is, and returns true; the encoding is then exactly
// kMaxUtf8PerUnit * text.size() bytes. Returns false, with `out` unspecified,
// when some unit is not such a character: EncodeUtf8 must then do it.
//
// Where the target has SSE2 (every x86-64) it works a whole block at a time,
// so that texts of any length up to a block cost the same and take no branch
// that depends on their length. It then reads the units at text.data() up to
// the next multiple of kThreeByteBlock (they must be readable; those past the
// text are ignored), and `out` must have room for kThreeByteSlack bytes past
// the encoding, whose contents afterwards are unspecified.
bool EncodeThreeByteUtf8(std::u16string_view text, char* out) noexcept;

// Convenience form: appends the UTF-8 encoding of `text` to `out`.
void AppendUtf8(std::u16string_view text, std::string& out);

}  // namespace talvok::cli
