// Throughput of judging and converting amounts, and of reading the uppercase
// texts back, on a fixed seeded mix.
// Each benchmark reports items_per_second (amounts/s) and per_amount (time
// per amount).

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "bench/amount_mix.h"
#include "core/amount_rules.h"
#include "core/upper_conversion.h"
#include "core/upper_reading.h"

namespace {

// Enough amounts that the branch predictor cannot learn the sequence (with a
// few thousand it largely does, and the time halves), few enough to stay
// near the cache: the cost measured is the conversion, not the memory.
constexpr std::size_t kAmounts = 1 << 16;

const std::vector<std::u16string>& Amounts() {
  static const std::vector<std::u16string> amounts = [] {
    std::vector<std::u16string> list;
    talvok::bench::AmountMix mix;
    char16_t text[talvok::bench::kMaxAmountLength];
    for (std::size_t i = 0; i < kAmounts; ++i) list.emplace_back(text, mix.Next(text));
    return list;
  }();
  return amounts;
}

// The same amounts as UTF-8 lines, as talvok-cli reads them.
const std::vector<std::string>& Lines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> list;
    talvok::bench::AmountMix mix;
    char text[talvok::bench::kMaxAmountLength];
    for (std::size_t i = 0; i < kAmounts; ++i) list.emplace_back(text, mix.Next(text));
    return list;
  }();
  return lines;
}

void Report(benchmark::State& state) {
  const auto items = static_cast<double>(state.iterations() * kAmounts);
  state.SetItemsProcessed(static_cast<std::int64_t>(items));
  state.counters["per_amount"] =
      benchmark::Counter(items, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// What the dialog does for each typed amount: judge it, then convert it.
void BM_ValidateAndConvert(benchmark::State& state) {
  const auto& amounts = Amounts();
  char16_t upper[talvok::kMaxUpperLength];
  for (auto _ : state) {
    for (const auto& text : amounts) {
      if (talvok::IsValidAmountText(text)) {
        benchmark::DoNotOptimize(talvok::ConvertAmountToUpper(text, upper));
        benchmark::ClobberMemory();
      }
    }
  }
  Report(state);
}
BENCHMARK(BM_ValidateAndConvert);

void BM_Validate(benchmark::State& state) {
  const auto& amounts = Amounts();
  for (auto _ : state) {
    for (const auto& text : amounts) benchmark::DoNotOptimize(talvok::IsValidAmountText(text));
  }
  Report(state);
}
BENCHMARK(BM_Validate);

// The string form, which allocates its result.
void BM_ConvertToString(benchmark::State& state) {
  const auto& amounts = Amounts();
  for (auto _ : state) {
    for (const auto& text : amounts) {
      benchmark::DoNotOptimize(talvok::ConvertAmountToUpper(text));
    }
  }
  Report(state);
}
BENCHMARK(BM_ConvertToString);

// The uppercase texts of the same amounts, as reading them back starts from.
const std::vector<std::u16string>& UpperTexts() {
  static const std::vector<std::u16string> texts = [] {
    std::vector<std::u16string> list;
    for (const auto& amount : Amounts()) list.push_back(talvok::ConvertAmountToUpper(amount));
    return list;
  }();
  return texts;
}

// Reading each text back, as the rules allow (argument 0) or only as Talvok
// writes (argument 1).
void BM_ReadUpper(benchmark::State& state) {
  const auto& texts = UpperTexts();
  const auto forms = state.range(0) == 0 ? talvok::UpperForms::kAsTheRulesAllow
                                         : talvok::UpperForms::kAsTalvokWrites;
  for (auto _ : state) {
    for (const auto& text : texts) {
      benchmark::DoNotOptimize(talvok::ReadUpperAmount(text, forms));
    }
  }
  Report(state);
}
BENCHMARK(BM_ReadUpper)->Arg(0)->Arg(1);

// talvok-cli's work per plain input line, without the I/O: the bytes
// scanned where they lie and the words written as UTF-8.
void BM_CliLine(benchmark::State& state) {
  const auto& lines = Lines();
  char out[talvok::kMaxUpperUtf8];
  for (auto _ : state) {
    for (const auto& line : lines) {
      const talvok::AmountScan scan = talvok::ScanAmount(line.data(), line.size());
      if (scan.fault != talvok::AmountFault::kNone) continue;
      benchmark::DoNotOptimize(talvok::detail::WriteUpperUtf8(scan.amount, out));
      benchmark::ClobberMemory();
    }
  }
  Report(state);
}
BENCHMARK(BM_CliLine);

}  // namespace

BENCHMARK_MAIN();
