#include "core/upper_conversion.h"

#include <cstdint>
#include <cstring>

#include "core/upper_words.h"
#include "core/utf8.h"

namespace talvok {

namespace upper {

constexpr UpperTables<char16_t> kUtf16Tables = MakeUpperTables<char16_t>();
constexpr UpperTables<char> kUtf8Tables = MakeUpperTables<char>();
constexpr StateTables kStates = MakeStateTables();

}  // namespace upper

namespace {

// Each piece is written with one 16-byte move; the callers' room covers the
// move that starts at the last word.
static_assert(kMaxUpperLength >= upper::kMaxWords + 16 / sizeof(char16_t));
static_assert(kMaxUpperUtf8 >= 3 * upper::kMaxWords + 16);
// The writing with options: 人民币 and 负 before the words, three bytes each.
static_assert(kMaxWrittenUtf8 >= 3 * (3 + 1 + upper::kMaxWords) &&
              kMaxWrittenUtf8 >= kMaxUpperUtf8);

// A word of the default writing as `options` write it.
constexpr char16_t OptionWord(char16_t unit, WriteOptions options) {
  if (unit == upper::kWordUnits[upper::kYuan] && (options & kWriteYuanRound) != 0) unit = u'圆';
  if (unit == upper::kWordUnits[upper::kZheng] && (options & kWriteZhengUpright) != 0) unit = u'正';
  return (options & kWriteTraditional) != 0 ? upper::TraditionalOf(unit) : unit;
}

// Every word, and each form the options give it, is one character of three
// bytes in UTF-8: the words can be changed where they stand.
constexpr bool ThreeBytesEach(WriteOptions options) {
  for (const char16_t unit : upper::kWordUnits) {
    const char16_t written = OptionWord(unit, options);
    if (unit < 0x800 || written < 0x800 || (written >= 0xD800 && written < 0xE000)) return false;
  }
  return true;
}
static_assert(ThreeBytesEach(kWriteYuanRound | kWriteZhengUpright | kWriteTraditional));

// Writes `unit` in UTF-8 at `w` and returns the end.
char* Put(char* w, char16_t unit) { return w + EncodeCodePoint(unit, w); }

}  // namespace

const char16_t WordTable[kWordCount][4] = {
    {upper::kWordUnits[0]},  {upper::kWordUnits[1]},  {upper::kWordUnits[2]},
    {upper::kWordUnits[3]},  {upper::kWordUnits[4]},  {upper::kWordUnits[5]},
    {upper::kWordUnits[6]},  {upper::kWordUnits[7]},  {upper::kWordUnits[8]},
    {upper::kWordUnits[9]},  {upper::kWordUnits[10]}, {upper::kWordUnits[11]},
    {upper::kWordUnits[12]}, {upper::kWordUnits[13]}, {upper::kWordUnits[14]},
    {upper::kWordUnits[15]}, {upper::kWordUnits[16]}, {upper::kWordUnits[17]},
    {upper::kWordUnits[18]},
};
static_assert(kWordCount == upper::kWordCount);

std::size_t WriteUpperUtf16(const ParsedAmount& amount, char16_t (&out)[kMaxUpperLength]) noexcept {
  return upper::WriteUpper(upper::kUtf16Tables, amount, out);
}

std::size_t ConvertAmountToUpper(std::u16string_view text,
                                 char16_t (&out)[kMaxUpperLength]) noexcept {
  if (text.empty()) return 0;
  const AmountScan scan = ScanAmountUnits(text.data(), text.size());
  if (scan.fault != AmountFault::kNone) return 0;
  return WriteUpperUtf16(scan.amount, out);
}

std::size_t WriteUpperUtf8(const ParsedAmount& amount, bool negative, WriteOptions options,
                           char (&out)[kMaxWrittenUtf8]) noexcept {
  options &= kWriteAllOptions & ~kWriteNegative;  // the sign is `negative`
  const bool zero =
      (amount.pair[0] | amount.pair[1] | amount.pair[2] | amount.pair[3] | amount.pair[4] |
       amount.pair[5] | amount.fraction[0] | amount.fraction[1]) == 0;
  if (options == 0 && (!negative || zero)) return detail::WriteUpperUtf8(amount, out);
  // The default words, each then written as the options ask.
  char words[kMaxUpperUtf8];
  const std::size_t size = detail::WriteUpperUtf8(amount, words);
  const bool traditional = (options & kWriteTraditional) != 0;
  char* w = out;
  if ((options & kWriteRenminbi) != 0) {
    for (const char16_t unit : std::u16string_view(u"人民币")) {
      w = Put(w, traditional ? upper::TraditionalOf(unit) : unit);
    }
  }
  if (negative && !zero) w = Put(w, traditional ? upper::TraditionalOf(u'负') : u'负');
  for (std::size_t i = 0; i < size; i += 3) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(words[i + k]); };
    const auto unit =
        static_cast<char16_t>((byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F));
    w = Put(w, OptionWord(unit, options));
  }
  return static_cast<std::size_t>(w - out);
}

std::size_t ConvertAmountToUpperUtf8(std::string_view text, WriteOptions options,
                                     char (&out)[kMaxWrittenUtf8]) noexcept {
  const bool negative = (options & kWriteNegative) != 0 && !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return 0;
  const AmountScan scan = ScanAmount(text.data(), text.size());
  if (scan.fault != AmountFault::kNone) return 0;
  return WriteUpperUtf8(scan.amount, negative, options, out);
}

std::u16string ConvertAmountToUpper(std::u16string_view text) {
  char16_t buffer[kMaxUpperLength];
  const std::size_t length = ConvertAmountToUpper(text, buffer);
  return std::u16string(buffer, length);
}

}  // namespace talvok
