#include "core/upper_conversion.h"

#include <cstdint>
#include <cstring>

#include "core/upper_words.h"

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

std::u16string ConvertAmountToUpper(std::u16string_view text) {
  char16_t buffer[kMaxUpperLength];
  const std::size_t length = ConvertAmountToUpper(text, buffer);
  return std::u16string(buffer, length);
}

}  // namespace talvok
