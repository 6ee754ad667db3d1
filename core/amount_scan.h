// The one reading of a lowercase amount text. Every rule an amount obeys is
// stated here, in ScanAmount; the checks, the clean-up's verdict, the
// conversion and talvok-cli's quick path all take their answer from it.
//
// An amount text is ASCII digits with at most one full stop: at most
// kMaxIntegerDigits digits before the point (leading zeros count) and at most
// kMaxFractionDigits after it. The empty text, a lone point, "12." and ".5"
// are acceptable: each is a state the user passes through while typing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace talvok {

inline constexpr std::size_t kMaxIntegerDigits = 12;
inline constexpr std::size_t kMaxFractionDigits = 2;
// The longest acceptable text: every digit and the point.
inline constexpr std::size_t kMaxAmountLength = kMaxIntegerDigits + 1 + kMaxFractionDigits;
// The largest integer part: kMaxIntegerDigits nines.
inline constexpr std::uint64_t kMaxIntegerPart = [] {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < kMaxIntegerDigits; ++i) value = value * 10 + 9;
  return value;
}();

// 角 and 分 are the only decimal places there are words for, and 亿 the
// highest section unit: twelve integer digits.
static_assert(kMaxFractionDigits == 2, "the fraction is read as 角 and 分");
static_assert(kMaxIntegerDigits <= 12, "no section unit above 亿");

// Why a text is not acceptable.
enum class AmountFault {
  kNone,                   // acceptable
  kTooManyIntegerDigits,   // a digit past kMaxIntegerDigits before the point
  kTooManyFractionDigits,  // a digit past kMaxFractionDigits after the point
  kSecondPoint,            // a second full stop
  kBadCharacter,           // anything that is neither a digit nor a full stop
  kNoDigit,                // a complete amount without a digit: "." or the empty text
};

// The parts of an acceptable amount text, as written.
struct ParsedAmount {
  // The digits before the point in pairs (00..99) counted from the right:
  // pair[5] is the tens and units, pair[4] the thousands and hundreds, and
  // so on; the groups of four before 亿, before 万 and the last are pairs 0-1,
  // 2-3 and 4-5. Wider than a pair needs, as the arithmetic leaves them.
  std::uint16_t pair[6] = {};
  std::uint8_t integer_digits = 0;                 // how many there are, leading zeros included
  bool point = false;                              // the text has a full stop
  std::uint8_t fraction_digits = 0;                // digits after it
  std::uint8_t fraction[kMaxFractionDigits] = {};  // 角 then 分; 0 where not written

  constexpr std::uint64_t integer() const {
    std::uint64_t value = 0;
    for (const std::uint16_t p : pair) value = value * 100 + p;
    return value;
  }
};

struct AmountScan {
  AmountFault fault = AmountFault::kNone;
  std::size_t offset = 0;  // index of the offending unit, when there is a fault
  ParsedAmount amount;     // meaningful only without a fault
};

// Whether an acceptable amount has a digit at all: "." and the empty text
// are states of typing, not amounts to convert, write or compare.
constexpr bool HasDigit(const ParsedAmount& amount) {
  return amount.integer_digits != 0 || amount.fraction_digits != 0;
}

// The verdict on a complete amount (talvok-cli's, the library's): `scan`, or
// kNoDigit at the first unit for an acceptable text without a digit. The
// dialogs take such a text while it is typed and never ask this.
constexpr AmountScan CompleteAmount(AmountScan scan) {
  if (scan.fault == AmountFault::kNone && !HasDigit(scan.amount)) {
    scan.fault = AmountFault::kNoDigit;
    scan.offset = 0;
  }
  return scan;
}

namespace detail {

// Reads a plain text one unit at a time.
template <class Unit>
class PlainDigitRuns {
 public:
  constexpr PlainDigitRuns(const Unit* text, std::size_t size) : text_(text), size_(size) {}

  constexpr unsigned Digit(std::size_t i) const {
    return static_cast<unsigned>(static_cast<std::make_unsigned_t<Unit>>(text_[i])) - unsigned{'0'};
  }
  constexpr bool IsPoint(std::size_t i) const { return text_[i] == Unit{'.'}; }
  // How many digits stand from `at`, counting no further than `limit`.
  constexpr std::size_t Count(std::size_t at, std::size_t limit) const {
    const std::size_t end = size_ - at < limit ? size_ : at + limit;
    std::size_t i = at;
    while (i < end && Digit(i) <= 9) ++i;
    return i - at;
  }
  // The digits before the point: how many, counting no further than
  // `limit`, and when there are no more than kMaxIntegerDigits, their pairs.
  constexpr std::size_t Integer(std::size_t limit, std::uint16_t (&pair)[6]) const {
    const std::size_t end = size_ < limit ? size_ : limit;
    std::uint64_t value = 0;
    std::size_t count = 0;
    for (unsigned d = 0; count < end && (d = Digit(count)) <= 9; ++count) value = value * 10 + d;
    const auto high = static_cast<std::uint32_t>(value / 100000000 % 10000);
    const auto low = static_cast<std::uint32_t>(value % 100000000);
    const std::uint32_t groups[3] = {high, low / 10000, low % 10000};
    for (int g = 0; g < 3; ++g) {
      pair[2 * g] = static_cast<std::uint16_t>(groups[g] / 100);
      pair[2 * g + 1] = static_cast<std::uint16_t>(groups[g] % 100);
    }
    return count;
  }

 private:
  const Unit* text_;
  std::size_t size_;
};

}  // namespace detail

// The rules: at most kMaxIntegerDigits digits, then at most one point and at
// most kMaxFractionDigits digits after it, and nothing else. `runs` reads the
// text (PlainDigitRuns, or a quicker reader with the same answers); `size`
// is its length. Stops at the first unit that breaks a rule and returns the
// fault, with `offset` set to where it is.
template <class Runs>
constexpr AmountFault ReadAmountWith(const Runs& runs, std::size_t size, ParsedAmount& amount,
                                     std::size_t& offset) noexcept {
  const auto fault = [&offset](AmountFault kind, std::size_t at) {
    offset = at;
    return kind;
  };
  const std::size_t integer = runs.Integer(kMaxIntegerDigits + 1, amount.pair);
  if (integer > kMaxIntegerDigits)
    return fault(AmountFault::kTooManyIntegerDigits, kMaxIntegerDigits);
  amount.integer_digits = static_cast<std::uint8_t>(integer);
  if (integer == size) return AmountFault::kNone;
  if (!runs.IsPoint(integer)) return fault(AmountFault::kBadCharacter, integer);
  amount.point = true;
  const std::size_t fraction_start = integer + 1;
  const std::size_t fraction = runs.Count(fraction_start, kMaxFractionDigits + 1);
  if (fraction > kMaxFractionDigits) {
    return fault(AmountFault::kTooManyFractionDigits, fraction_start + kMaxFractionDigits);
  }
  amount.fraction_digits = static_cast<std::uint8_t>(fraction);
  static_assert(kMaxFractionDigits == 2);
  if (fraction > 0) amount.fraction[0] = static_cast<std::uint8_t>(runs.Digit(fraction_start));
  if (fraction > 1) amount.fraction[1] = static_cast<std::uint8_t>(runs.Digit(fraction_start + 1));
  const std::size_t end = fraction_start + fraction;
  if (end == size) return AmountFault::kNone;
  return fault(runs.IsPoint(end) ? AmountFault::kSecondPoint : AmountFault::kBadCharacter, end);
}

template <class Runs>
constexpr AmountScan ScanAmountWith(const Runs& runs, std::size_t size) noexcept {
  AmountScan scan;
  scan.fault = ReadAmountWith(runs, size, scan.amount, scan.offset);
  return scan;
}

// Reads the `size` units at `text` (UTF-16 units, or bytes of ASCII text:
// any byte of 0x80 or above is simply not a digit) in one pass from the first
// unit, and stops at the first one that breaks a rule. Never reads more than
// kMaxAmountLength + 1 units, so a text of any length costs the same.
template <class Unit>
constexpr AmountScan ScanAmount(const Unit* text, std::size_t size) noexcept {
  static_assert(std::is_integral_v<Unit>, "a text is made of integral code units");
  return ScanAmountWith(detail::PlainDigitRuns<Unit>(text, size), size);
}

namespace detail {

#ifdef __SSE2__

// Reads a short ASCII text followed by padding: its digit runs from one
// 16-byte look, their values eight digits at a time.
class PaddedDigitRuns {
 public:
  PaddedDigitRuns(const char* text, std::size_t size) : text_(text) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const __m128i offsets = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
    // A byte is a digit when its offset from '0', unsigned, is at most 9.
    const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(offsets, _mm_set1_epi8(9)), offsets);
    // Bits for bytes that end a run: not digits, or past the text.
    stops_ = ~static_cast<unsigned>(_mm_movemask_epi8(digits)) | (~0u << size);
  }

  unsigned Digit(std::size_t i) const {
    return static_cast<unsigned>(static_cast<unsigned char>(text_[i])) - unsigned{'0'};
  }
  bool IsPoint(std::size_t i) const { return text_[i] == '.'; }

  std::size_t Count(std::size_t at, std::size_t limit) const {
    const auto count = static_cast<std::size_t>(__builtin_ctz(stops_ >> at));
    return count < limit ? count : limit;
  }
  std::size_t Integer(std::size_t limit, std::uint16_t (&pair)[6]) const {
    const std::size_t count = Count(0, limit);
    if (count == 0 || count > kMaxIntegerDigits) return count;
    // Eight digits at a time, right-aligned in a word: shifting the first
    // digits up to the top lets zeros in below them, as leading zeros, and
    // the bytes shifted out, which may not be digits, never disturb the
    // ones kept. The last eight digits make the last four pairs.
    const std::size_t low = count < 8 ? count : 8;
    const std::uint64_t pairs = Pairs(Load8(text_ + count - low) << (8 * (8 - low)));
    std::memcpy(pair + 2, &pairs, sizeof pairs);
    if (count > 8) {
      const auto high = static_cast<std::uint32_t>(Pairs(Load8(text_) << (8 * (16 - count))) >> 32);
      std::memcpy(pair, &high, sizeof high);
    }
    return count;
  }

  // Also for ReadPaddedAmount.
  static std::uint64_t Load8(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v - 0x3030303030303030u;  // each digit's value in its byte
  }
  // Eight digit values, the first in the lowest byte, as four pairs in
  // 16-bit lanes, the first pair in the lowest. Little-endian, as every
  // target with SSE2 is.
  static std::uint64_t Pairs(std::uint64_t v) { return (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu; }

 private:
  const char* text_;
  unsigned stops_;
};

#endif

}  // namespace detail

namespace detail {

// The same answers as ScanAmount for at most 16 bytes that are followed in
// memory by at least 16 readable bytes, read 16 at a time. Reads past its
// text: only for callers that own the padding (talvok-cli's line reader,
// ScanAmountUnits).
inline AmountScan ScanPaddedAmount(const char* text, std::size_t size) noexcept {
#ifdef __SSE2__
  return ScanAmountWith(PaddedDigitRuns(text, size), size);
#else
  return ScanAmount(text, size);
#endif
}

// A quicker reading of an amount with a digit, for callers that find a
// fault's kind and place on another path: the `size` bytes at `text` (1 to
// 16, in 16 readable bytes: it reads no further, and what follows the text
// there does not matter) are looked at once. The empty text is the caller's
// to answer: every caller has its own answer for it before this reading. The verdict and the
// digits read come from two steps, so that the digits are read only for an
// amount.

#ifdef __SSE2__

inline constexpr std::size_t kNotAnAmount = ~std::size_t{0};

// kNotAnAmount when CompleteAmount finds a fault in ScanAmount's reading;
// otherwise how many digits stand before the point (or in all).
inline std::size_t PaddedAmountShape(const char* text, std::size_t size) noexcept {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  const __m128i offsets = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
  const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(offsets, _mm_set1_epi8(9)), offsets);
  // Bits for the bytes of the text that are not digits.
  const unsigned others =
      ~static_cast<unsigned>(_mm_movemask_epi8(digits)) & ~(~0u << size) & 0xFFFFu;
  // Digits alone, or digits around one point with at most two after it, and
  // a digit somewhere.
  std::size_t integer = size;
  if (others != 0) {
    integer = static_cast<std::size_t>(__builtin_ctz(others));
    if ((others & (others - 1)) != 0 || text[integer] != '.' ||
        size - integer > 1 + kMaxFractionDigits || size == 1) {
      return kNotAnAmount;
    }
  }
  return integer <= kMaxIntegerDigits ? integer : kNotAnAmount;
}

// What ScanAmount reads of an amount PaddedAmountShape found with `integer`
// digits before the point: its pairs of digits, its decimals and its counts.
inline ParsedAmount PaddedAmountDigits(const char* text, std::size_t size,
                                       std::size_t integer) noexcept {
  ParsedAmount amount;
  // The integer part's pairs, as PaddedDigitRuns makes them.
  std::uint64_t low = 0;
  std::uint32_t high = 0;
  if (integer != 0) {
    const std::size_t last = integer < 8 ? integer : 8;
    low = PaddedDigitRuns::Pairs(PaddedDigitRuns::Load8(text + integer - last) << (8 * (8 - last)));
    if (integer > 8) {
      high = static_cast<std::uint32_t>(
          PaddedDigitRuns::Pairs(PaddedDigitRuns::Load8(text) << (8 * (16 - integer))) >> 32);
    }
  }
  std::memcpy(amount.pair, &high, sizeof high);
  std::memcpy(amount.pair + 2, &low, sizeof low);
  amount.integer_digits = static_cast<std::uint8_t>(integer);
  amount.point = integer != size;
  const std::size_t fraction = amount.point ? size - integer - 1 : 0;
  amount.fraction_digits = static_cast<std::uint8_t>(fraction);
  const auto digit = [text](std::size_t i) {
    return static_cast<std::uint8_t>(static_cast<unsigned char>(text[i]) - '0');
  };
  amount.fraction[0] = fraction > 0 ? digit(integer + 1) : 0;
  amount.fraction[1] = fraction > 1 ? digit(integer + 2) : 0;
  return amount;
}

#endif

// Both steps: whether the text is an amount with a digit (CompleteAmount
// finds no fault in ScanAmount's reading), then, only for one, what
// ScanAmount reads of it.
// Without SSE2, ScanAmount's reading itself, made once.
class PaddedAmount {
 public:
  PaddedAmount(const char* text, std::size_t size) noexcept
#ifdef __SSE2__
      : text_(text), size_(size), integer_(PaddedAmountShape(text, size)) {
  }
  explicit operator bool() const noexcept { return integer_ != kNotAnAmount; }
  ParsedAmount amount() const noexcept { return PaddedAmountDigits(text_, size_, integer_); }

 private:
  const char* text_;
  std::size_t size_;
  std::size_t integer_;
#else
      : scan_(CompleteAmount(ScanAmount(text, size))) {
  }
  explicit operator bool() const noexcept { return scan_.fault == AmountFault::kNone; }
  ParsedAmount amount() const noexcept { return scan_.amount; }

 private:
  AmountScan scan_;
#endif
};

}  // namespace detail

// The same answers as ScanAmount for UTF-16 text, quicker: the first 16
// units, which are all any verdict needs (no longer text is acceptable), are
// narrowed to bytes, a unit above 0xFF becoming a byte that is neither a
// digit nor a point, and read by the quick reader of bytes.
inline AmountScan ScanAmountUnits(const char16_t* text, std::size_t size) noexcept {
#ifdef __SSE2__
  constexpr std::size_t kLook = 16;
  const std::size_t n = size < kLook ? size : kLook;
  alignas(16) char bytes[2 * kLook] = {};
  // Saturating: 0x100..0x7FFF become 0xFF and 0x8000 and above 0, neither a
  // digit nor a point. Two overlapping moves of a fixed width cover any
  // length from that width to twice it, without reading past the text.
  const auto narrow8 = [&](std::size_t at) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(bytes + at), _mm_packus_epi16(units, units));
  };
  const auto narrow4 = [&](std::size_t at) {
    const __m128i units = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text + at));
    const int four = _mm_cvtsi128_si32(_mm_packus_epi16(units, units));
    std::memcpy(bytes + at, &four, sizeof four);
  };
  if (n >= 8) {
    narrow8(0);
    narrow8(n - 8);
  } else if (n >= 4) {
    narrow4(0);
    narrow4(n - 4);
  } else {
    for (std::size_t i = 0; i < n; ++i)
      bytes[i] = static_cast<char>(text[i] < 0x100 ? text[i] : 0xFF);
  }
  return detail::ScanPaddedAmount(bytes, n);
#else
  return ScanAmount(text, size);
#endif
}

}  // namespace talvok
