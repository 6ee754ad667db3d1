// A written pair checked: an amount with digits and its uppercase, the
// uppercase read back and compared with the amount; a '-' before the amount
// and 负 before the uppercase make each negative (-0 is 0). talvok-cli --check and
// the library's talvok_check answer from here, in the same words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/amount_scan.h"
#include "core/line_text.h"
#include "core/upper_reading.h"

namespace talvok {

enum class PairOutcome : std::uint8_t {
  kOk,        // both sides read, and name the same amount
  kMismatch,  // both sides read, and name other amounts
  kInvalid,   // a side cannot be read
};

enum class PairSide : std::uint8_t { kNone, kAmount, kUppercase };

struct PairCheck {
  PairOutcome outcome = PairOutcome::kOk;
  // kInvalid: the side that cannot be read and why. A side that is not UTF-8
  // names its first bad byte; otherwise the side's fault names its unit.
  PairSide side = PairSide::kNone;
  bool bad_utf8 = false;
  AmountFault amount_fault = AmountFault::kNone;  // the amount's (kNoDigit: none at all)
  std::size_t amount_offset = 0;                  // its unit in the amount's text read
  UpperReading reading;                           // the uppercase's, its offset in its text read
  bool placed = true;    // false for a side refused as a whole (an empty amount)
  std::uint64_t at = 0;  // the byte or unit of the side, as written, that shows the fault
  // The amounts in fen, of each side read, and whether each is below zero
  // (never for zero: -0 is 0, and 负 is refused before zero).
  std::uint64_t amount_fen = 0;
  std::uint64_t upper_fen = 0;
  bool amount_negative = false;
  bool upper_negative = false;
};

// The verdict on the two sides of a pair, each gathered whole (LineText's
// kAmount or kPastedAmount form for the amount, taking its sign; kUpperAmount
// with IsSpaceAroundUpper and kMaxSignedUpperReadLength + 1 units kept for
// the uppercase, which is read with 负; each finished). The amount's faults
// come first, then the uppercase's.
[[nodiscard]] PairCheck CheckGatheredPair(const LineText& amount, const LineText& upper,
                                          UpperForms forms) noexcept;

// The verdict on an amount that was read (with a digit; `negative` when a '-'
// stood before it) and an uppercase that was read (its fault, if any,
// standing at `at` as written).
[[nodiscard]] PairCheck ComparePair(const ParsedAmount& amount, bool negative,
                                    const UpperReading& reading, std::uint64_t at) noexcept;

// The verdict in words, as talvok-cli --check prints it: "ok"; "mismatch:
// uppercase reads 1234.50, amount is 1234.56" (-1234.50 when negative);
// "invalid: amount, character 3: a second point" (places counted from 1).
// `upper` is the uppercase text that was read (the one reading.offset counts
// in).
struct PairCheckText {
  char text[192];
  std::size_t size = 0;
  std::string_view view() const { return std::string_view(text, size); }
};
PairCheckText DescribePairCheck(const PairCheck& check, std::u16string_view upper) noexcept;

}  // namespace talvok
