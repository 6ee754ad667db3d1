/*
 * Judges an amount in digits against its uppercase and puts the verdict into words.
 * CheckGatheredPair returns at the first side it cannot read and otherwise hands both readings to
 * ComparePair, which compares them as whole fen with the signs apart. DescribePairCheck turns the
 * resulting PairCheck into a message, written into a fixed buffer inside the value it returns.
 */
#include "core/pair_check.h"

#include <cstring>

#include "core/amount_rules.h"

namespace talvok {

namespace {

// Appends to the text it refers to, which must outlive it. Characters past the end of the buffer
// are dropped, so a long message is cut short.
class TextWriter {
 public:
  explicit TextWriter(PairCheckText& out) : out_(out) {}
  TextWriter& operator<<(std::string_view text) {
    for (const char c : text) {
      if (out_.size < sizeof out_.text) out_.text[out_.size++] = c;
    }
    return *this;
  }
  TextWriter& operator<<(std::uint64_t number) {
    // Twenty digits hold the largest 64-bit value. They are filled from the right, lowest first,
    // and the do-while makes 0 come out as one digit.
    char digits[20];
    std::size_t n = 0;
    do {
      digits[sizeof digits - ++n] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number != 0);
    return *this << std::string_view(digits + sizeof digits - n, n);
  }

 private:
  PairCheckText& out_;
};

// An amount in fen, written with two decimals: 1234.50, -1234.50.
std::string_view FormatFen(bool negative, std::uint64_t fen, char (&out)[kMaxAmountDigitsLength]) {
  UpperAmount amount;
  amount.negative = negative && fen != 0;
  // 123456 fen gives integer 1234, jiao 5 and fen 6.
  amount.integer = fen / 100;
  amount.jiao = static_cast<unsigned>(fen / 10 % 10);
  amount.fen = static_cast<unsigned>(fen % 10);
  amount.places = 2;
  return std::string_view(out, FormatAmountDigits(amount, out));
}

PairCheck Invalid(PairSide side, std::uint64_t at) {
  PairCheck check;
  check.outcome = PairOutcome::kInvalid;
  check.side = side;
  check.at = at;
  return check;
}

}  // namespace

PairCheck CheckGatheredPair(const LineText& amount, const LineText& upper,
                            UpperForms forms) noexcept {
  // Comes before the scan because the kept text is unspecified once decoding has failed; `at`
  // counts bytes here, units below.
  if (!amount.valid_utf8()) {
    PairCheck check = Invalid(PairSide::kAmount, amount.bad_byte());
    check.bad_utf8 = true;
    return check;
  }
  const std::u16string_view amount_text = amount.kept();
  const AmountScan scan = CompleteAmount(ScanAmount(amount_text.data(), amount_text.size()));
  if (scan.fault != AmountFault::kNone) {
    // The scan counts in the tidied text, without the sign. In "-12x" a fault at unit 2 is at 3 as
    // written, and is shown as character 4.
    PairCheck check = Invalid(PairSide::kAmount, amount.WrittenOffset(scan.offset));
    check.amount_fault = scan.fault;
    check.amount_offset = scan.offset;
    check.placed = !amount_text.empty();
    return check;
  }
  if (!upper.valid_utf8()) {
    PairCheck check = Invalid(PairSide::kUppercase, upper.bad_byte());
    check.bad_utf8 = true;
    return check;
  }
  const UpperReading reading = ReadGatheredUpper(upper, forms, UpperSigns::kNegativeToo);
  return ComparePair(scan.amount, amount.negative(), reading, upper.WrittenOffset(reading.offset));
}

PairCheck ComparePair(const ParsedAmount& amount, bool negative, const UpperReading& reading,
                      std::uint64_t at) noexcept {
  PairCheck check;
  // The first decimal counts tens of fen: 1234.5 is 123400 + 50 + 0 = 123450.
  check.amount_fen = amount.integer() * 100 + amount.fraction[0] * 10 + amount.fraction[1];
  // -0 is 0; the reading is never negative for zero.
  check.amount_negative = negative && check.amount_fen != 0;
  if (reading.fault != UpperFault::kNone) {
    check.outcome = PairOutcome::kInvalid;
    check.side = PairSide::kUppercase;
    check.reading = reading;
    check.at = at;
    return check;
  }
  check.reading = reading;
  const UpperAmount& read = reading.amount;
  check.upper_fen = read.integer * 100 + read.jiao * 10 + read.fen;
  check.upper_negative = read.negative;
  // The fen are magnitudes, so the signs need their own test: -1234.50 against an uppercase
  // without 负 has equal fen but is a mismatch.
  const bool same =
      check.amount_fen == check.upper_fen && check.amount_negative == check.upper_negative;
  check.outcome = same ? PairOutcome::kOk : PairOutcome::kMismatch;
  return check;
}

PairCheckText DescribePairCheck(const PairCheck& check, std::u16string_view upper) noexcept {
  PairCheckText out;
  TextWriter w(out);
  switch (check.outcome) {
    case PairOutcome::kOk:
      w << "ok";
      return out;
    case PairOutcome::kMismatch: {
      char upper_digits[kMaxAmountDigitsLength];
      char amount_digits[kMaxAmountDigitsLength];
      w << "mismatch: uppercase reads "
        << FormatFen(check.upper_negative, check.upper_fen, upper_digits) << ", amount is "
        << FormatFen(check.amount_negative, check.amount_fen, amount_digits);
      return out;
    }
    case PairOutcome::kInvalid:
      break;
  }
  w << "invalid: " << (check.side == PairSide::kAmount ? "amount" : "uppercase");
  if (check.placed) {
    w << ", " << (check.bad_utf8 ? "byte " : "character ") << check.at + 1;
  }
  w << ": ";
  // Tested first, since a side refused for its bytes was never scanned and its fault fields still
  // hold their defaults.
  if (check.bad_utf8) {
    w << kNotUtf8Reason;
  } else if (check.side == PairSide::kAmount) {
    // An empty amount keeps the words it always had.
    w << (check.placed ? DescribeAmountFault(check.amount_fault) : "no amount");
  } else {
    const UpperFaultText reason = DescribeUpperFault(check.reading, upper);
    w << reason.view();
  }
  return out;
}

}  // namespace talvok
