#include "cli/pair_lines.h"

#include <cstring>

#include "cli/upper_lines.h"

namespace talvok::cli {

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
  Say(CheckGatheredPair(amount_, upper_, options_.forms), upper_.kept());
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
  if (scan.fault != AmountFault::kNone || !HasDigit(scan.amount)) return false;
  char16_t units[kQuickBytes];
  std::size_t count;
  if (!detail::DecodeCommonUtf8(line + amount_size + 1, upper_size, units, count)) return false;
  const std::u16string_view upper(units, count);
  const UpperReading reading = ReadUpperAmount(upper, options_.forms, UpperSigns::kNegativeToo);
  Say(ComparePair(scan.amount, false, reading, reading.offset), upper);
  return true;
}

void PairLines::Say(const PairCheck& check, std::u16string_view upper) {
  if (check.outcome != PairOutcome::kOk) any_refused_ = true;
  Answer(DescribePairCheck(check, upper).view());
}

}  // namespace talvok::cli
