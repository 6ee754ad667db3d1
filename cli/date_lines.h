// talvok-cli --date: cheque dates, each an argument or a line of standard
// input: written with digits into the rule's uppercase; read back from the
// uppercase (--reverse) into YYYY-MM-DD; or checked in pairs (--check).
#pragma once

#include <cstddef>
#include <string_view>

#include "cli/line_answers.h"
#include "core/date_rule.h"
#include "core/line_text.h"

namespace talvok::cli {

enum class DateMode {
  kWrite,    // 2026-01-15 → 贰零贰陆年零壹月壹拾伍日
  kReverse,  // 贰零贰陆年零壹月壹拾伍日 → 2026-01-15
  kCheck,    // DATE<TAB>UPPERCASE → ok, mismatch: …, invalid: …
};

struct DateOptions {
  DateMode mode = DateMode::kWrite;
  DateForms forms = DateForms::kAsTheBankTakes;  // --strict: kAsTheRuleWrites
};

// Writes and refuses as AmountLines, UpperLines and PairLines do: a refused
// text gives an empty line and a message naming it, the character and the
// reason; a pair gets its verdict on its own line.
class DateLines : public LineHandler<DateLines> {
 public:
  DateLines(const DateOptions& options, OutputBuffer& out, OutputBuffer& messages);

  // Answers every line of `source`, read through `buffer` (see ReadLines).
  ReadEnd ReadAll(ByteSource& source, char* buffer, std::size_t size);

  bool Quick(const char*, std::size_t) { return false; }  // dates are few
  void Gather(std::string_view bytes);
  void Gather(std::u16string_view units);
  void AnswerGathered(Origin origin);
  void Forget();

 private:
  void Write(Origin origin);
  void Reverse(Origin origin);
  void Check();

  const DateOptions options_;
  LineText digits_;  // the date written with digits (kWrite, kCheck)
  LineText upper_;   // the uppercase (kReverse, kCheck)
  PairProgress pair_;
};

}  // namespace talvok::cli
