// Fixed work for counting instructions under callgrind:
//   convert_driver K work   generates K amounts, then validates and converts each
//   convert_driver K base   generates the same K amounts and stops there
// The difference of the two counts, divided by K, is the cost of one amount.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "bench/amount_mix.h"
#include "core/amount_rules.h"
#include "core/upper_conversion.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[2], "work") != 0 && std::strcmp(argv[2], "base") != 0)) {
    std::fputs("usage: convert_driver K work|base\n", stderr);
    return 2;
  }
  const std::size_t count = std::strtoull(argv[1], nullptr, 10);
  const bool work = std::strcmp(argv[2], "work") == 0;

  std::vector<char16_t> units(count * talvok::bench::kMaxAmountLength);
  std::vector<std::size_t> lengths(count);
  talvok::bench::AmountMix mix;
  for (std::size_t i = 0; i < count; ++i) {
    lengths[i] = mix.Next(units.data() + i * talvok::bench::kMaxAmountLength);
  }

  // The checksum keeps the work observable, so none of it is optimised away.
  std::size_t checksum = 0;
  if (work) {
    char16_t upper[talvok::kMaxUpperLength];
    for (std::size_t i = 0; i < count; ++i) {
      const std::u16string_view text(units.data() + i * talvok::bench::kMaxAmountLength,
                                     lengths[i]);
      if (!talvok::IsValidAmountText(text)) continue;
      const std::size_t n = talvok::ConvertAmountToUpper(text, upper);
      checksum += n + upper[n - 1];
    }
  }
  std::printf("%zu amounts, checksum %zu\n", count, checksum);
  return 0;
}
