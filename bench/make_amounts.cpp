// Writes N lines of the benchmark's amount mix, for timing talvok-cli on a
// large file:  make_amounts N [SEED] > amounts.txt

#include <cstdio>
#include <cstdlib>

#include "bench/amount_mix.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fputs("usage: make_amounts N [SEED] > FILE\n", stderr);
    return 2;
  }
  const unsigned long long count = std::strtoull(argv[1], nullptr, 10);
  const unsigned long long seed =
      argc == 3 ? std::strtoull(argv[2], nullptr, 10) : talvok::bench::kDefaultSeed;
  talvok::bench::AmountMix mix(seed);
  static char buffer[1 << 16];
  std::size_t used = 0;
  for (unsigned long long i = 0; i < count; ++i) {
    if (sizeof buffer - used < talvok::bench::kMaxAmountLength + 1) {
      std::fwrite(buffer, 1, used, stdout);
      used = 0;
    }
    used += mix.Next(buffer + used);
    buffer[used++] = '\n';
  }
  std::fwrite(buffer, 1, used, stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
