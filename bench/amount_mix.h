// A fixed, seeded mix of acceptable amounts for the benchmarks: 1 to 12
// integer digits, 0 to 2 decimals, each digit a zero with probability 0.3
// (zeros are where the conversion has most to decide). The generator is our
// own, so the same seed gives the same amounts with any standard library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace talvok::bench {

inline constexpr std::uint64_t kDefaultSeed = 20240601;

// Longest amount: 12 digits, a point and 2 decimals.
inline constexpr std::size_t kMaxAmountLength = 15;

class AmountMix {
 public:
  explicit AmountMix(std::uint64_t seed = kDefaultSeed) : state_(seed) {}

  // Writes the next amount as ASCII into `out` (room for kMaxAmountLength
  // characters, not terminated) and returns its length.
  template <class Char>
  std::size_t Next(Char* out) {
    const unsigned integer_digits = 1 + Below(12);
    const unsigned decimals = Below(3);
    std::size_t n = 0;
    for (unsigned i = 0; i < integer_digits; ++i) out[n++] = Digit();
    if (decimals > 0) {
      out[n++] = '.';
      for (unsigned i = 0; i < decimals; ++i) out[n++] = Digit();
    }
    return n;
  }

 private:
  // splitmix64: small, fast and well mixed; quality beyond that is not needed.
  std::uint64_t NextRandom() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n) for small n.
  unsigned Below(unsigned n) { return static_cast<unsigned>(((NextRandom() >> 32) * n) >> 32); }
  char Digit() { return Below(10) < 3 ? '0' : static_cast<char>('1' + Below(9)); }

  std::uint64_t state_;
};

}  // namespace talvok::bench
