// Reading a byte stream line by line in big blocks, and writing answers in
// big blocks, for talvok-cli. The platform's streams come in through
// ByteSource and ByteSink (std_streams.h), so tests and fuzzers drive all of
// this on memory.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace talvok::cli {

// Where input comes from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `size` bytes into `buffer`: returns how many (0 at the end of
  // the input), or -1 on an error, which error() then describes.
  virtual std::ptrdiff_t Read(char* buffer, std::size_t size) = 0;
  virtual const char* error() const = 0;
  // True when the next Read may have to wait for input: nothing is waiting
  // to be read now. A source that cannot tell says true.
  virtual bool MayWait() { return true; }
};

// Where output goes.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all `size` bytes; false on an error, which error() then describes.
  virtual bool Write(const char* data, std::size_t size) = 0;
  virtual const char* error() const = 0;
};

// Output gathered in a caller's block and written when the block fills or
// when Flush is called. After the first failed write everything is dropped:
// failed() tells, and the sink's error() says why.
class OutputBuffer {
 public:
  // Bytes past a reservation that a writer may scribble on.
  static constexpr std::size_t kSlack = 64;

  // `storage` holds `size` bytes, kSlack of them kept for scribbling.
  // `first`, if given, is flushed before this one every time: messages go
  // out before the answers that follow them.
  OutputBuffer(ByteSink& sink, char* storage, std::size_t size, OutputBuffer* first = nullptr)
      : sink_(sink),
        first_(first),
        begin_(storage),
        end_(storage + size - kSlack),
        next_(storage) {}
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Room for `size` bytes (at most the block), plus kSlack that may be
  // scribbled on; Commit then says where the bytes written end.
  char* Reserve(std::size_t size) {
    if (static_cast<std::size_t>(end_ - next_) < size) Flush();
    return next_;
  }
  void Commit(char* end) { next_ = end; }

  // Appends `text`, in several blocks if it is longer than one.
  void Append(std::string_view text) {
    if (text.size() <= static_cast<std::size_t>(end_ - next_)) {
      std::memcpy(next_, text.data(), text.size());
      next_ += text.size();
      return;
    }
    AppendInBlocks(text);
  }
  // Writes out what is gathered; false once any write has failed.
  bool Flush();

  // For the messages, when both streams reach one file, pipe or terminal:
  // BeginMessage then writes out what `answers` has gathered, so that there
  // each message follows the answers to the lines before it.
  void KeepOrderWith(OutputBuffer& answers) { answers_ = &answers; }
  void BeginMessage() {
    if (answers_ != nullptr) answers_->Flush();
  }
  bool failed() const { return failed_; }
  const char* error() const { return sink_.error(); }

 private:
  void AppendInBlocks(std::string_view text);

  ByteSink& sink_;
  OutputBuffer* const first_;
  OutputBuffer* answers_ = nullptr;
  char* const begin_;
  char* const end_;
  char* next_;
  bool failed_ = false;
};

// Padding ReadLines keeps after the data in its block: a whole line handed to
// on_line is followed by at least this many readable bytes.
inline constexpr std::size_t kLinePadding = 16;

// A line longer than this (or than half the block) is not held whole: it is
// handed on in pieces.
inline constexpr std::size_t kMaxHeldLine = 4096;

enum class ReadEnd {
  kEndOfInput,  // every line was handed on
  kStopped,     // the handler asked to stop
  kReadError,   // the source failed; the line it cut, if any, was dropped
};

// The whole lines of a block, taken one at a time with Next: each line is
// followed in memory by kLinePadding readable bytes of unspecified content.
class WholeLines {
 public:
  WholeLines(const char* begin, const char* end) : next_(begin), end_(end) {}

  // The next whole line, without its line end; false when no whole line is
  // left.
  bool Next(const char*& line, std::size_t& size);
  const char* rest() const { return next_; }

 private:
  const char* next_;
  const char* end_;
};

// Reads `source` to its end in blocks of `buffer` (its `size` bytes include
// kLinePadding, and at least two more), and hands every line to `handler`:
//   handler.Lines(WholeLines& lines): the whole lines of a block, for the
//     handler to take with lines.Next until it returns false (or it stops);
//   handler.Line(const char* line, std::size_t size): the last line when it
//     has no LF, followed by kLinePadding readable bytes too;
//   handler.Piece(std::string_view bytes), then handler.EndOfPieces(): a line
//     longer than kMaxHeldLine, in order, in pieces of any size;
//   handler.CutLine(): a read error cut the line in progress, which is lost;
//   handler.Stopped() -> bool: asked after each block; true stops the reading;
//   handler.BeforeWait(): the next read may wait for input (the source says
//     so, whatever the size of the last read): a chance to write out what is
//     gathered, so a pipe or a terminal gets each answer as its line arrives.
// A line ends at LF, and one CR right before the LF belongs to the line end;
// any other CR is part of the line, a CR at the very end of the input too.
// Bytes after the last LF are one more line. A UTF-8 byte-order mark at the
// start of the input is not part of the first line.
template <class Handler>
ReadEnd ReadLines(ByteSource& source, char* buffer, std::size_t size, Handler& handler);

// ---------------------------------------------------------------------------

namespace detail {

// Where the first LF among the 16 bytes at `p` is, or 16 when there is none.
inline unsigned FirstLfOfSixteen(const char* p) {
#ifdef __SSE2__
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const unsigned mask =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
  return mask != 0 ? static_cast<unsigned>(__builtin_ctz(mask)) : 16;
#else
  const void* lf = std::memchr(p, '\n', 16);
  return lf ? static_cast<unsigned>(static_cast<const char*>(lf) - p) : 16;
#endif
}

// Where the first LF among the `size` bytes at `p` is, or nullptr. The
// padding after the data is zeros, so the quick look at sixteen bytes never
// finds an LF that is not data.
inline const char* FindLf(const char* p, std::size_t size) {
  const unsigned quick = FirstLfOfSixteen(p);
  if (quick != 16) return p + quick;
  return static_cast<const char*>(std::memchr(p, '\n', size));
}

inline bool StartsWithByteOrderMark(const char* p, std::size_t size) {
  return size >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0;
}

}  // namespace detail

inline bool WholeLines::Next(const char*& line, std::size_t& size) {
  const char* const lf = detail::FindLf(next_, static_cast<std::size_t>(end_ - next_));
  if (lf == nullptr) return false;
  line = next_;
  size = static_cast<std::size_t>(lf - next_);
  size -= size != 0 && lf[-1] == '\r';
  next_ = lf + 1;
  return true;
}

template <class Handler>
ReadEnd ReadLines(ByteSource& source, char* buffer, std::size_t size, Handler& handler) {
  const std::size_t capacity = size - kLinePadding;
  const std::size_t hold = capacity / 2 < kMaxHeldLine ? capacity / 2 : kMaxHeldLine;
  std::memset(buffer, 0, kLinePadding);
  std::size_t start = 0;   // the first byte not handed on yet
  std::size_t end = 0;     // the end of the data
  bool in_pieces = false;  // the line in progress is being handed on in pieces
  bool at_input_start = true;
  // The byte-order mark is looked for once the first line is whole, or long.
  const auto skip_byte_order_mark = [&] {
    if (at_input_start && detail::StartsWithByteOrderMark(buffer + start, end - start)) start += 3;
    at_input_start = false;
  };

  for (;;) {
    // The mark can be told once there are three bytes, or a whole line.
    if (at_input_start && (end - start >= 3 || std::memchr(buffer + start, '\n', end - start))) {
      skip_byte_order_mark();
    }
    // The end of a line in pieces, then every whole line in the block.
    if (in_pieces) {
      if (const char* lf = detail::FindLf(buffer + start, end - start)) {
        const std::size_t length = static_cast<std::size_t>(lf - (buffer + start));
        const bool cr = length != 0 && lf[-1] == '\r';
        handler.Piece(std::string_view(buffer + start, length - (cr ? 1 : 0)));
        handler.EndOfPieces();
        in_pieces = false;
        start += length + 1;
      }
    }
    if (!in_pieces) {
      WholeLines lines(buffer + start, buffer + end);
      handler.Lines(lines);
      start = static_cast<std::size_t>(lines.rest() - buffer);
    }
    if (handler.Stopped()) return ReadEnd::kStopped;

    // What is left is the start of a line. A long one is handed on as it
    // comes, keeping back a CR at its end, which may belong to the line end.
    std::size_t left = end - start;
    if (left > 0 && (in_pieces || left > hold)) {
      if (at_input_start) skip_byte_order_mark();
      const std::size_t give = end - start - (buffer[end - 1] == '\r' ? 1 : 0);
      handler.Piece(std::string_view(buffer + start, give));
      in_pieces = true;
      start += give;
      left = end - start;
    }
    std::memmove(buffer, buffer + start, left);
    start = 0;
    end = left;

    // Asked of the source, not told by the size of the last read: a read
    // from a pipe can fill the block exactly and still be the last before
    // the writer waits for its answers.
    if (source.MayWait()) handler.BeforeWait();
    const std::ptrdiff_t got = source.Read(buffer + end, capacity - end);
    if (got < 0) {
      if (in_pieces || end > 0) handler.CutLine();
      return ReadEnd::kReadError;
    }
    if (got == 0) break;
    end += static_cast<std::size_t>(got);
    std::memset(buffer + end, 0, kLinePadding);
  }

  // The last line, without its LF; a CR at its end is its own.
  if (end > 0 || in_pieces) {
    if (at_input_start) skip_byte_order_mark();
    if (in_pieces) {
      handler.Piece(std::string_view(buffer + start, end - start));
      handler.EndOfPieces();
    } else if (end > start) {
      handler.Line(buffer + start, end - start);
    }
  }
  return handler.Stopped() ? ReadEnd::kStopped : ReadEnd::kEndOfInput;
}

}  // namespace talvok::cli
