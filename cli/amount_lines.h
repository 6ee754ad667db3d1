// talvok-cli's conversion: each amount, an argument or a line of standard
// input, into its uppercase words.
#pragma once

#include <cstddef>
#include <string_view>

#include "cli/line_answers.h"
#include "core/amount_scan.h"
#include "core/line_text.h"
#include "core/upper_conversion.h"

namespace talvok::cli {

struct AmountOptions {
  bool clean = false;  // tidy each amount as Paste-and-copy does
  // Short plain amounts skip the general path. Off only to prove that both
  // paths give the same answers.
  bool quick = true;
  // The writing (kWriteRenminbi ...); with kWriteNegative an amount may start
  // with '-'. Any option but kWriteNegative takes the general path.
  WriteOptions write = 0;
};

// Converts amounts into uppercase, one UTF-8 line each, into `out`; a refused
// amount gives an empty line there and a message in `messages` naming it and
// the rule it broke.
class AmountLines : public LineHandler<AmountLines> {
 public:
  AmountLines(const AmountOptions& options, OutputBuffer& out, OutputBuffer& messages);

  // Answers every line of `source`, read through `buffer` (see ReadLines).
  ReadEnd ReadAll(ByteSource& source, char* buffer, std::size_t size);

  // Inlined into ReadLines, where nearly every line is answered.
  [[gnu::always_inline]] inline bool Quick(const char* line, std::size_t size);
  void Gather(std::string_view bytes) { text_.FeedUtf8(bytes); }
  void Gather(std::u16string_view units) { text_.FeedUtf16(units); }
  void AnswerGathered(Origin origin);
  void Forget() { text_.Reset(); }

 private:
  // The words, or an empty line for the empty amount.
  void WriteWords(const ParsedAmount& amount, bool empty) {
    char* w = out_.Reserve(kMaxUpperUtf8 + 1);
    if (!empty) w += talvok::detail::WriteUpperUtf8(amount, w);
    *w++ = '\n';
    out_.Commit(w);
  }
  // The words as the options ask; `negative` when a '-' stood before.
  void WriteWordsWithOptions(const AmountScan& scan, bool empty, bool negative);

  const AmountOptions options_;
  LineText text_;
};

}  // namespace talvok::cli
