// Fixed work for counting the instructions of reading uppercase back, under
// callgrind:
//   read_driver K rules    converts K amounts, then reads each text back
//   read_driver K strict   the same, reading as Talvok writes
//   read_driver K base     converts the same K amounts and stops there
// The difference of a reading count and the base count, divided by K, is the
// cost of reading one text; convert_driver gives the cost of writing it.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "bench/amount_mix.h"
#include "core/upper_conversion.h"
#include "core/upper_reading.h"

int main(int argc, char** argv) {
  const char* const mode = argc == 3 ? argv[2] : "";
  const bool rules = std::strcmp(mode, "rules") == 0;
  const bool strict = std::strcmp(mode, "strict") == 0;
  if (!rules && !strict && std::strcmp(mode, "base") != 0) {
    std::fputs("usage: read_driver K rules|strict|base\n", stderr);
    return 2;
  }
  const std::size_t count = std::strtoull(argv[1], nullptr, 10);

  struct Upper {
    char16_t units[talvok::kMaxUpperLength];
    std::size_t length;
  };
  std::vector<Upper> texts(count);
  talvok::bench::AmountMix mix;
  char16_t amount[talvok::bench::kMaxAmountLength];
  for (Upper& upper : texts) {
    upper.length =
        talvok::ConvertAmountToUpper(std::u16string_view(amount, mix.Next(amount)), upper.units);
  }

  // The checksum keeps the work observable, so none of it is optimised away.
  std::size_t checksum = 0;
  if (rules || strict) {
    const talvok::UpperForms forms =
        strict ? talvok::UpperForms::kAsTalvokWrites : talvok::UpperForms::kAsTheRulesAllow;
    for (const Upper& upper : texts) {
      const talvok::UpperReading reading =
          talvok::ReadUpperAmount(std::u16string_view(upper.units, upper.length), forms);
      checksum += reading.amount.integer + reading.amount.places + static_cast<int>(reading.fault);
    }
  }
  std::printf("%zu texts, checksum %zu\n", count, checksum);
  return 0;
}
