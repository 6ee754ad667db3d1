#include "cli/amount_lines.h"

#include <cstring>

#include "core/amount_rules.h"
#include "core/upper_conversion.h"

namespace talvok::cli {

namespace {

// Every verdict on an amount depends on its first kMaxAmountLength + 1 units
// at most: no longer text is acceptable, and the scan stops at its first
// fault.
constexpr std::size_t kAmountKeep = kMaxAmountLength + 1;

// The quick path knows only the default writing, which is also what
// --negative alone writes for a line without a sign (a line with one is
// never plain, and takes the general path).
AmountOptions Settled(AmountOptions options) {
  if ((options.write & ~kWriteNegative) != 0) options.quick = false;
  return options;
}

}  // namespace

AmountLines::AmountLines(const AmountOptions& options, OutputBuffer& out, OutputBuffer& messages)
    : LineHandler(out, messages),
      options_(Settled(options)),
      text_(options.clean ? LineForm::kPastedAmount : LineForm::kAmount, kAmountKeep) {
  if ((options.write & kWriteNegative) != 0) text_.TakeSign();
}

void AmountLines::WriteWordsWithOptions(const AmountScan& scan, bool empty, bool negative) {
  char* w = out_.Reserve(kMaxWrittenUtf8 + 1);
  if (!empty) {
    char words[kMaxWrittenUtf8];
    const std::size_t size = WriteUpperUtf8(scan.amount, negative, options_.write, words);
    std::memcpy(w, words, size);
    w += size;
  }
  *w++ = '\n';
  out_.Commit(w);
}

// Nearly every line is a plain amount: read where it lies, straight into
// UTF-8 words. Anything else, including every refused line, takes the
// general path, which also finds invalid UTF-8 anywhere in the line and
// tidies it first under --clean (an acceptable text is one the tidying
// leaves as it is).
inline bool AmountLines::Quick(const char* line, std::size_t size) {
  if (!options_.quick || size > kMaxAmountLength) return false;
  if (size == 0) {
    WriteWords(ParsedAmount{}, true);
    return true;
  }
  // The library's quick conversion, straight into the output.
  char* const w = out_.Reserve(kMaxUpperUtf8 + 1);
  return talvok::detail::ConvertPlainAmount(line, size, w, [this, w](std::size_t written) {
    w[written] = '\n';
    out_.Commit(w + written + 1);
  });
}

ReadEnd AmountLines::ReadAll(ByteSource& source, char* buffer, std::size_t size) {
  return ReadLines(source, buffer, size, *this);
}

void AmountLines::AnswerGathered(Origin origin) {
  text_.Finish();
  if (!text_.valid_utf8()) {
    Refuse(origin, "byte", text_.bad_byte(), kNotUtf8Reason);
  } else {
    // A text longer than what was kept is refused within it.
    // The empty amount keeps its empty line; any other amount needs a digit.
    const std::u16string_view text = text_.kept();
    const bool negative = text_.negative();
    const AmountScan scan = text.empty() ? ScanAmount(text.data(), text.size())
                                         : CompleteAmount(ScanAmount(text.data(), text.size()));
    if (scan.fault != AmountFault::kNone) {
      Refuse(origin, "character", text_.WrittenOffset(scan.offset),
             DescribeAmountFault(scan.fault));
    } else if (negative && text.empty()) {
      Refuse(origin, "character", text_.sign_at(), kSignWithoutAmountReason);
    } else if (options_.write != 0) {
      WriteWordsWithOptions(scan, text.empty(), negative);
    } else {
      WriteWords(scan.amount, text.empty());
    }
  }
  text_.Reset();
}

}  // namespace talvok::cli
