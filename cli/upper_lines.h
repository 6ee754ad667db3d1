// talvok-cli --reverse: each uppercase amount, an argument or a line of
// standard input, read back into digits.
#pragma once

#include <cstddef>
#include <string_view>

#include "cli/line_answers.h"
#include "cli/line_text.h"
#include "core/upper_reading.h"

namespace talvok::cli {

struct UpperOptions {
  UpperForms forms = UpperForms::kAsTheRulesAllow;  // --strict: kAsTalvokWrites
  // Short lines skip the general path. Off only to prove that both paths
  // give the same answers.
  bool quick = true;
};

// The amount each uppercase text names, in digits, one line each, into
// `out`; a refused text gives an empty line there and a message in
// `messages` naming it, the character and the rule it broke.
class UpperLines : public LineHandler<UpperLines> {
 public:
  UpperLines(const UpperOptions& options, OutputBuffer& out, OutputBuffer& messages);

  // Answers every line of `source`, read through `buffer` (see ReadLines).
  ReadEnd ReadAll(ByteSource& source, char* buffer, std::size_t size);

  bool Quick(const char* line, std::size_t size);
  void Gather(std::string_view bytes) { text_.FeedUtf8(bytes); }
  void Gather(std::u16string_view units) { text_.FeedUtf16(units); }
  void AnswerGathered(Origin origin);
  void Forget() { text_.Reset(); }

 private:
  // The reading of `text`; `at` is where the unit reading.offset names
  // stands in the line as written.
  void Answer(Origin origin, const UpperReading& reading, std::u16string_view text,
              std::uint64_t at);

  const UpperOptions options_;
  LineText text_;
};

// The verdict on an uppercase text gathered in a LineText of kUpperAmount
// form that kept kMaxSignedUpperReadLength + 1 units.
UpperReading ReadGatheredUpper(const LineText& text, UpperForms forms);

// A line this long, or shorter, may be read straight from its bytes.
inline constexpr std::size_t kQuickBytes = 128;

namespace detail {
// Decodes the common UTF-8 of an uppercase text (ASCII and three-byte
// characters) into `units` (room for `size`); false, for the strict general
// path, on anything else. Reads up to three bytes past `bytes + size`: only
// for whole lines from ReadLines, which are followed by padding.
bool DecodeCommonUtf8(const char* bytes, std::size_t size, char16_t* units, std::size_t& count);
}  // namespace detail

}  // namespace talvok::cli
