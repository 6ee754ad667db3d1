#include "cli/pair_lines.h"

#include <cstring>

#include "cli/upper_lines.h"
#include "core/amount_rules.h"

namespace talvok::cli {

namespace {

// An amount in cents, written with two decimals: 1234.50, -1234.50.
std::size_t FormatCents(bool negative, std::uint64_t cents, char (&out)[kMaxAmountDigitsLength]) {
  UpperAmount amount;
  amount.negative = negative && cents != 0;
  amount.integer = cents / 100;
  amount.jiao = static_cast<unsigned>(cents / 10 % 10);
  amount.fen = static_cast<unsigned>(cents % 10);
  amount.places = 2;
  return FormatAmountDigits(amount, out);
}

}  // namespace

PairLines::PairLines(const PairOptions& options, OutputBuffer& out, OutputBuffer& messages)
    : LineHandler(out, messages),
      options_(options),
      amount_(options.clean ? LineForm::kPastedAmount : LineForm::kAmount, kMaxAmountLength + 1),
      upper_(LineForm::kUpperAmount, kMaxSignedUpperReadLength + 1, IsSpaceAroundUpper) {
  amount_.TakeSign();
}

ReadEnd PairLines::ReadAll(ByteSource& source, char* buffer, std::size_t size) {
  return ReadLines(source, buffer, size, *this);
}

// The first tab ends the amount.
void PairLines::Gather(std::string_view bytes) { pair_.Feed(bytes, amount_, upper_); }

void PairLines::Forget() {
  amount_.Reset();
  upper_.Reset();
  pair_.Reset();
}

void PairLines::AnswerGathered(Origin) {
  amount_.Finish();
  upper_.Finish();
  Verdict();
  Forget();
}

void PairLines::Verdict() {
  if (!pair_.seen_tab) {
    Invalid(nullptr, nullptr, 0,
            pair_.empty ? "the line is empty" : "no tab between the amount and the uppercase");
    return;
  }
  if (!amount_.valid_utf8()) {
    Invalid("amount", "byte", amount_.bad_byte(), "not valid UTF-8");
    return;
  }
  const std::u16string_view amount_text = amount_.kept();
  const bool negative = amount_.negative();
  const AmountScan scan = ScanAmount(amount_text.data(), amount_text.size());
  if (scan.fault != AmountFault::kNone) {
    Invalid("amount", "character", amount_.WrittenOffset(scan.offset),
            DescribeAmountFault(scan.fault));
    return;
  }
  if (amount_text.empty()) {
    Invalid("amount", nullptr, 0, "no amount");
    return;
  }
  if (!upper_.valid_utf8()) {
    Invalid("uppercase", "byte", upper_.bad_byte(), "not valid UTF-8");
    return;
  }
  const UpperReading reading = ReadGatheredUpper(upper_, options_.forms);
  Compare(scan.amount, negative, reading, upper_.kept(), upper_.WrittenOffset(reading.offset));
}

// A line of a plain amount, a tab and a short uppercase of common UTF-8 is
// judged where it lies; every other line, and every line whose amount is
// refused, takes the general path.
bool PairLines::Quick(const char* line, std::size_t size) {
  if (!options_.quick) return false;
  const void* tab = std::memchr(line, '\t', size);
  if (tab == nullptr) return false;
  const auto amount_size = static_cast<std::size_t>(static_cast<const char*>(tab) - line);
  const std::size_t upper_size = size - amount_size - 1;
  if (amount_size == 0 || amount_size > kMaxAmountLength || upper_size > kQuickBytes) return false;
  const AmountScan scan = talvok::detail::ScanPaddedAmount(line, amount_size);
  if (scan.fault != AmountFault::kNone) return false;
  char16_t units[kQuickBytes];
  std::size_t count;
  if (!detail::DecodeCommonUtf8(line + amount_size + 1, upper_size, units, count)) return false;
  const std::u16string_view upper(units, count);
  const UpperReading reading = ReadUpperAmount(upper, options_.forms, UpperSigns::kNegativeToo);
  Compare(scan.amount, false, reading, upper, reading.offset);
  return true;
}

void PairLines::Compare(const ParsedAmount& written, bool negative, const UpperReading& reading,
                        std::u16string_view upper, std::uint64_t at) {
  if (reading.fault != UpperFault::kNone) {
    Invalid("uppercase", "character", at, DescribeUpperFault(reading, upper).view());
    return;
  }
  const std::uint64_t amount_cents =
      written.integer() * 100 + written.fraction[0] * 10 + written.fraction[1];
  const UpperAmount& read = reading.amount;
  const std::uint64_t upper_cents = read.integer * 100 + read.jiao * 10 + read.fen;
  // -0 is 0; the reading is never negative for zero.
  const bool amount_negative = negative && amount_cents != 0;
  if (amount_cents == upper_cents && amount_negative == read.negative) {
    Answer("ok");
    return;
  }
  any_refused_ = true;
  char upper_digits[kMaxAmountDigitsLength];
  char amount_digits[kMaxAmountDigitsLength];
  Message line(out_, "mismatch: uppercase reads ");
  line << std::string_view(upper_digits, FormatCents(read.negative, upper_cents, upper_digits))
       << ", amount is "
       << std::string_view(amount_digits,
                           FormatCents(amount_negative, amount_cents, amount_digits));
}

}  // namespace talvok::cli
