// talvok-cli --check: each line of standard input, AMOUNT<TAB>UPPERCASE,
// checked: the uppercase read back strictly and compared with the amount.
#pragma once

#include <cstddef>
#include <string_view>

#include "cli/line_answers.h"
#include "cli/line_text.h"
#include "core/amount_scan.h"
#include "core/upper_reading.h"

namespace talvok::cli {

struct PairOptions {
  bool clean = false;                               // tidy the amount as a paste
  UpperForms forms = UpperForms::kAsTheRulesAllow;  // --strict: kAsTalvokWrites
  // Lines of a plain amount and a short uppercase skip the general path.
  // Off only to prove that both paths give the same answers.
  bool quick = true;
};

// One line of answer per pair, into `out`: "ok"; "mismatch: uppercase reads
// X, amount is Y", both with two decimals; or "invalid: " with the side
// (amount or uppercase), where, and the rule it broke. A line without a tab
// is invalid too. Nothing goes to `messages` but a read error.
class PairLines : public LineHandler<PairLines> {
 public:
  PairLines(const PairOptions& options, OutputBuffer& out, OutputBuffer& messages);

  // Answers every line of `source`, read through `buffer` (see ReadLines).
  ReadEnd ReadAll(ByteSource& source, char* buffer, std::size_t size);

  bool Quick(const char* line, std::size_t size);
  void Gather(std::string_view bytes);
  void Gather(std::u16string_view) {}  // pairs come only as lines
  void AnswerGathered(Origin origin);
  void Forget();

 private:
  void Verdict();
  // The answer for an acceptable amount (`negative`: with a '-' before it)
  // and the reading of the uppercase `upper`; `at` is where the unit
  // reading.offset names stands after the tab.
  void Compare(const ParsedAmount& amount, bool negative, const UpperReading& reading,
               std::u16string_view upper, std::uint64_t at);

  const PairOptions options_;
  LineText amount_;
  LineText upper_;
  PairProgress pair_;
};

}  // namespace talvok::cli
