#include "cli/upper_lines.h"

namespace talvok::cli {

namespace {

// A line this long, or shorter, is read straight from its bytes.
constexpr std::size_t kQuickBytes = 128;

}  // namespace

UpperReading ReadGatheredUpper(const LineText& text, UpperForms forms) {
  // More than was kept means a text too long to be an amount, refused within
  // the units kept.
  return text.length() > text.kept().size() ? ReadUpperAmountStart(text.kept(), forms)
                                            : ReadUpperAmount(text.kept(), forms);
}

UpperLines::UpperLines(const UpperOptions& options, OutputBuffer& out, OutputBuffer& messages)
    : LineHandler(out, messages),
      options_(options),
      text_(LineForm::kUpperAmount, kMaxUpperReadLength + 1, IsSpaceAroundUpper) {}

ReadEnd UpperLines::ReadAll(ByteSource& source, char* buffer, std::size_t size) {
  return ReadLines(source, buffer, size, *this);
}

// A short line of valid UTF-8 is decoded into a small buffer and read as it
// is, spaces around it and all; the rest takes the general path, which
// gathers any line in constant memory and says where its UTF-8 went wrong.
bool UpperLines::Quick(const char* line, std::size_t size) {
  if (!options_.quick || size > kQuickBytes) return false;
  char16_t units[kQuickBytes];
  std::size_t count = 0;
  Utf8Decoder decoder;
  decoder.Feed(std::string_view(line, size), [&](char16_t unit) { units[count++] = unit; });
  decoder.Finish();
  if (!decoder.valid()) return false;
  Answer({"line", lines_}, ReadUpperAmount(std::u16string_view(units, count), options_.forms), 0);
  return true;
}

void UpperLines::AnswerGathered(Origin origin) {
  text_.Finish();
  if (!text_.valid_utf8()) {
    Refuse(origin, "byte", text_.bad_byte(), false, "not valid UTF-8");
  } else {
    Answer(origin, ReadGatheredUpper(text_, options_.forms), text_.skipped());
  }
  text_.Reset();
}

// `skipped` units came before the text read: spaces set aside.
void UpperLines::Answer(Origin origin, const UpperReading& reading, std::uint64_t skipped) {
  if (reading.fault != UpperFault::kNone) {
    Refuse(origin, "character", skipped + reading.offset, false, DescribeUpperFault(reading.fault));
    return;
  }
  char digits[kMaxAmountDigitsLength];
  LineAnswers::Answer(std::string_view(digits, FormatAmountDigits(reading.amount, digits)));
}

}  // namespace talvok::cli
