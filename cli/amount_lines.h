// What talvok-cli answers for each amount, whether it comes as an argument
// or as a line of standard input (a ReadLines handler, line_stream.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cli/line_stream.h"
#include "cli/line_text.h"

namespace talvok::cli {

struct AmountOptions {
  bool clean = false;  // tidy each amount as Paste-and-copy does
  // Short plain amounts skip the general path. Off only to prove that both
  // paths give the same answers.
  bool quick = true;
};

// Converts amounts into uppercase, one UTF-8 line each, into `out`; a refused
// amount gives an empty line there and a message in `messages` naming it and
// the rule it broke.
class AmountLines {
 public:
  AmountLines(const AmountOptions& options, OutputBuffer& out, OutputBuffer& messages);

  // Answers every line of `source`, read through `buffer` (see ReadLines).
  ReadEnd ReadAll(ByteSource& source, char* buffer, std::size_t size);

  // The ReadLines handler: lines of standard input, numbered from 1.
  void Lines(WholeLines& lines);
  void Line(const char* line, std::size_t size);
  void Piece(std::string_view bytes);
  void EndOfPieces();
  void CutLine();
  bool Stopped() const { return out_.failed() || messages_.failed(); }
  void BeforeWait() { out_.Flush(); }

  // Arguments, numbered from 1, as UTF-8 bytes or as UTF-16 (Windows).
  void Argument(std::string_view utf8);
  void Argument(std::u16string_view units);

  // True when some amount was refused.
  bool any_refused() const { return any_refused_; }

 private:
  struct Origin {
    const char* kind;  // "line" or "argument"
    std::uint64_t number;
  };
  // Answers the line text gathered, and empties it for the next.
  void Answer(Origin origin);
  void Verdict(Origin origin);
  void General(const char* line, std::size_t size);
  // An empty line, and a message: the rule broken at `unit` (byte or
  // character) `offset` of the text, or of the text after tidying.
  void Refuse(Origin origin, const char* unit, std::uint64_t offset, bool tidied, const char* what);

  const AmountOptions options_;
  OutputBuffer& out_;
  OutputBuffer& messages_;
  LineText text_;
  std::uint64_t lines_ = 0;
  std::uint64_t arguments_ = 0;
  bool any_refused_ = false;
};

// Writes "talvok-cli: " and the pieces of a message, then LF, gathered
// into one line first: a refused line of a big input costs one append.
class Message {
 public:
  explicit Message(OutputBuffer& to);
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

}  // namespace talvok::cli
