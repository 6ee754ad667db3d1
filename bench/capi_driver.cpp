// The C library's talvok_convert on the benchmark mix, as a program calls it:
// UTF-8 in, UTF-8 out, a result filled.
//   capi_driver K work   generates K amounts, then converts each once
//   capi_driver K base   the same, each call made to a function that does nothing
//   capi_driver K time R converts the K amounts R times and prints the
//                        nanoseconds per call of each round, one a line
// Under callgrind, (work - base) / K is the instructions of one call: the
// amounts, the loop and the call itself cost the same in both.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/amount_mix.h"
#include "talvok/talvok.h"

namespace {

using Convert = talvok_status (*)(const char*, size_t, unsigned, char*, size_t, talvok_result*);

talvok_status Nothing(const char*, size_t, unsigned, char*, size_t, talvok_result*) {
  return TALVOK_OK;
}

// Through a pointer the compiler cannot see into, so that work and base make
// the very same call.
Convert volatile chosen = talvok_convert;

}  // namespace

int main(int argc, char** argv) {
  const bool timed = argc == 4 && std::strcmp(argv[2], "time") == 0;
  if (!timed &&
      (argc != 3 || (std::strcmp(argv[2], "work") != 0 && std::strcmp(argv[2], "base") != 0))) {
    std::fputs("usage: capi_driver K work|base|time R\n", stderr);
    return 2;
  }
  const std::size_t count = std::strtoull(argv[1], nullptr, 10);
  if (std::strcmp(argv[2], "base") == 0) chosen = Nothing;

  constexpr std::size_t kStride = talvok::bench::kMaxAmountLength;
  std::vector<char> texts(count * kStride);
  std::vector<std::size_t> lengths(count);
  talvok::bench::AmountMix mix;
  for (std::size_t i = 0; i < count; ++i) lengths[i] = mix.Next(texts.data() + i * kStride);

  const Convert convert = chosen;
  char out[TALVOK_MAX_RESULT] = {};
  talvok_result result{};
  // The checksum keeps the work observable.
  std::size_t checksum = 0;
  const auto pass = [&] {
    for (std::size_t i = 0; i < count; ++i) {
      convert(texts.data() + i * kStride, lengths[i], 0, out, sizeof out, &result);
      checksum += result.length + static_cast<unsigned char>(out[0]);
    }
  };
  if (!timed) {
    pass();
    std::printf("%zu amounts, checksum %zu\n", count, checksum);
    return 0;
  }
  const long rounds = std::strtol(argv[3], nullptr, 10);
  for (long r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    pass();
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    std::printf("%.2f\n", took.count() / static_cast<double>(count));
  }
  std::fprintf(stderr, "checksum %zu\n", checksum);
  return 0;
}
