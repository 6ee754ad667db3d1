#include "cli/upper_lines.h"

#include <cstdint>
#include <cstring>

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

// A short line of ASCII and of the three-byte characters every Chinese
// character is (lead bytes E1..EC and EE..EF, for which every pair of
// continuation bytes is well formed) is decoded straight into a small buffer
// and read as it is, spaces around it and all. Anything else, E0 and ED sequences,
// other lengths and every malformed byte, takes the general path, which
// decodes strictly, gathers any line in constant memory and says where its
// UTF-8 went wrong.
bool UpperLines::Quick(const char* line, std::size_t size) {
  if (!options_.quick || size > kQuickBytes) return false;
  char16_t units[kQuickBytes];
  std::size_t count = 0;
  const char* p = line;
  const char* const end = line + size;
  while (p < end) {
    // Four bytes at a look, the first in the lowest: a whole line is
    // followed by padding, so the fourth is always readable.
    std::uint32_t four;
    std::memcpy(&four, p, sizeof four);
    if ((four & 0x80) == 0) {
      units[count++] = static_cast<char16_t>(four & 0x7F);
      ++p;
      continue;
    }
    // A run of three-byte characters, the whole of most lines.
    do {
      const unsigned lead_bits = four & 0x0F;  // 0 is E0, 0xD is ED
      if ((four & 0xC0C0F0) != 0x8080E0 || lead_bits == 0 || lead_bits == 0xD || end - p < 3) {
        return false;
      }
      units[count++] = static_cast<char16_t>((lead_bits << 12) | ((four >> 2) & 0x0FC0) |
                                             ((four >> 16) & 0x3F));
      p += 3;
      std::memcpy(&four, p, sizeof four);
    } while (p < end && (four & 0x80) != 0);
  }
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
