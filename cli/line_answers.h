// What talvok-cli's three kinds of answer share: where answers and messages
// go, the numbering of lines and arguments, and the plumbing that makes each
// kind a ReadLines handler (line_stream.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cli/line_stream.h"

namespace talvok::cli {

// Writes "talvok-cli: " (or another start) and the pieces of a message,
// then LF, gathered into one line first: a refused line of a big input costs
// one append.
class Message {
 public:
  explicit Message(OutputBuffer& to, std::string_view start = "talvok-cli: ");
  ~Message();
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;

  Message& operator<<(std::string_view text);
  Message& operator<<(std::uint64_t number);

 private:
  OutputBuffer& to_;
  char text_[256];
  std::size_t size_ = 0;
};

class LineAnswers {
 public:
  bool Stopped() const { return out_.failed() || messages_.failed(); }
  // Writes out the answers gathered (the messages first).
  void BeforeWait() { out_.Flush(); }
  // True when some line or argument was refused, or did not check out.
  bool any_refused() const { return any_refused_; }

 protected:
  // Where a text came from, for messages.
  struct Origin {
    const char* kind;  // "line" or "argument"
    std::uint64_t number;
  };

  LineAnswers(OutputBuffer& out, OutputBuffer& messages) : out_(out), messages_(messages) {}

  Origin NextLine() { return {"line", ++lines_}; }
  Origin NextArgument() { return {"argument", ++arguments_}; }

  // One line of output: `text` and LF.
  void Answer(std::string_view text);
  // An empty line of output, and a message: the rule broken at `unit` (byte
  // or character) `offset` of the text as written.
  void Refuse(Origin origin, const char* unit, std::uint64_t offset, std::string_view what);
  // The line in progress was lost to a read error.
  void SayCut();
  // The verdict on a pair that cannot be compared, on its own line of output:
  // "invalid: [SIDE[, UNIT N]: ]WHAT"; no side for a line that is not a pair.
  void Invalid(const char* side, const char* unit, std::uint64_t offset, std::string_view what);

  OutputBuffer& out_;
  OutputBuffer& messages_;
  std::uint64_t lines_ = 0;
  std::uint64_t arguments_ = 0;
  bool any_refused_ = false;
};

// The ReadLines handler and the arguments, for a kind of answer `Kind` that
// provides (besides ReadAll, which runs ReadLines with itself as handler, in
// its own source file, so that its quick path is compiled into the loop):
//   bool Quick(const char* line, std::size_t size): answers a plain line at
//     once, or returns false and leaves it to the general path;
//   void Gather(std::string_view bytes), void Gather(std::u16string_view):
//     the next bytes (or units) of a text, split anywhere;
//   void AnswerGathered(Origin origin): answers the text gathered, then
//     forgets it;
//   void Forget(): forgets the text gathered so far.
template <class Kind>
class LineHandler : public LineAnswers {
 public:
  void Lines(WholeLines& lines) {
    const char* line;
    std::size_t size;
    while (lines.Next(line, size)) Line(line, size);
  }
  void Line(const char* line, std::size_t size) {
    const Origin origin = NextLine();
    if (kind().Quick(line, size)) return;
    kind().Gather(std::string_view(line, size));
    kind().AnswerGathered(origin);
  }
  void Piece(std::string_view bytes) { kind().Gather(bytes); }
  void EndOfPieces() { kind().AnswerGathered(NextLine()); }
  void CutLine() {
    kind().Forget();
    SayCut();
  }

  // Arguments, numbered from 1, as UTF-8 bytes or as UTF-16 (Windows).
  void Argument(std::string_view utf8) {
    kind().Gather(utf8);
    kind().AnswerGathered(NextArgument());
  }
  void Argument(std::u16string_view units) {
    kind().Gather(units);
    kind().AnswerGathered(NextArgument());
  }

 protected:
  using LineAnswers::LineAnswers;

 private:
  Kind& kind() { return static_cast<Kind&>(*this); }
};

}  // namespace talvok::cli
