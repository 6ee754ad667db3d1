#include "cli/upper_lines.h"

#include <cstdint>
#include <cstring>

namespace talvok::cli {

UpperLines::UpperLines(const UpperOptions& options, OutputBuffer& out, OutputBuffer& messages)
    : LineHandler(out, messages),
      options_(options),
      text_(LineForm::kUpperAmount, kMaxSignedUpperReadLength + 1, IsSpaceAroundUpper) {}

ReadEnd UpperLines::ReadAll(ByteSource& source, char* buffer, std::size_t size) {
  return ReadLines(source, buffer, size, *this);
}

namespace detail {

// ASCII and the three-byte characters every Chinese character is (lead bytes
// E1..EC and EE..EF, for which every pair of continuation bytes is well
// formed), decoded straight into `units`. Anything else (E0 and ED
// sequences, other lengths, every malformed byte) gives false, for the
// general path, which decodes strictly and says where UTF-8 went wrong.
bool DecodeCommonUtf8(const char* bytes, std::size_t size, char16_t* units, std::size_t& count) {
  count = 0;
  const char* p = bytes;
  const char* const end = bytes + size;
  while (p < end) {
    // Four bytes at a look, the first in the lowest: the bytes are followed
    // by padding, so the fourth is always readable.
    std::uint32_t four;
    std::memcpy(&four, p, sizeof four);
    if ((four & 0x80) == 0) {
      units[count++] = static_cast<char16_t>(four & 0x7F);
      ++p;
      continue;
    }
    // A run of three-byte characters, the whole of most uppercase texts.
    do {
      const unsigned lead_bits = four & 0x0F;  // 0 is E0, 0xD is ED
      if ((four & 0xC0C0F0) != 0x8080E0 || lead_bits == 0 || lead_bits == 0xD || end - p < 3) {
        return false;
      }
      units[count++] =
          static_cast<char16_t>((lead_bits << 12) | ((four >> 2) & 0x0FC0) | ((four >> 16) & 0x3F));
      p += 3;
      std::memcpy(&four, p, sizeof four);
    } while (p < end && (four & 0x80) != 0);
  }
  return true;
}

}  // namespace detail

// A short line of common UTF-8 is decoded into a small buffer and read as it
// is, spaces around it and all; the rest takes the general path, which
// gathers any line in constant memory.
bool UpperLines::Quick(const char* line, std::size_t size) {
  if (!options_.quick || size > kQuickBytes) return false;
  char16_t units[kQuickBytes];
  std::size_t count;
  if (!detail::DecodeCommonUtf8(line, size, units, count)) return false;
  const std::u16string_view text(units, count);
  const UpperReading reading = ReadUpperAmount(text, options_.forms, UpperSigns::kNegativeToo);
  Answer({"line", lines_}, reading, text, reading.offset);
  return true;
}

void UpperLines::AnswerGathered(Origin origin) {
  text_.Finish();
  if (!text_.valid_utf8()) {
    Refuse(origin, "byte", text_.bad_byte(), kNotUtf8Reason);
  } else {
    // talvok-cli reads 负 wherever it reads uppercase.
    const UpperReading reading = ReadGatheredUpper(text_, options_.forms, UpperSigns::kNegativeToo);
    Answer(origin, reading, text_.kept(), text_.WrittenOffset(reading.offset));
  }
  text_.Reset();
}

void UpperLines::Answer(Origin origin, const UpperReading& reading, std::u16string_view text,
                        std::uint64_t at) {
  if (reading.fault != UpperFault::kNone) {
    Refuse(origin, "character", at, DescribeUpperFault(reading, text).view());
    return;
  }
  char digits[kMaxAmountDigitsLength];
  LineAnswers::Answer(std::string_view(digits, FormatAmountDigits(reading.amount, digits)));
}

}  // namespace talvok::cli
