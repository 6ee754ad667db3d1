// Proves that talvok-cli answers a line the same however it comes: its quick
// paths (plain amounts; short uppercase texts under --reverse) answer exactly
// as its general path, and the same input, read in pieces of sizes the input
// chooses, through blocks small enough that long lines come in pieces, gives
// the same output, messages and verdict, in every mode, for amounts and for
// cheque dates (--date).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "cli/amount_lines.h"
#include "cli/date_lines.h"
#include "cli/line_stream.h"
#include "cli/pair_lines.h"
#include "cli/upper_lines.h"
#include "tests/support/string_sink.h"

namespace {

using talvok::cli::AmountLines;
using talvok::cli::AmountOptions;
using talvok::cli::ByteSource;
using talvok::cli::DateLines;
using talvok::cli::DateMode;
using talvok::cli::DateOptions;
using talvok::cli::OutputBuffer;
using talvok::cli::PairLines;
using talvok::cli::PairOptions;
using talvok::cli::UpperLines;
using talvok::cli::UpperOptions;
using talvok::test::StringSink;

class PieceSource : public ByteSource {
 public:
  PieceSource(std::string_view data, std::string_view sizes) : data_(data), sizes_(sizes) {}
  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    std::size_t n = sizes_.empty()
                        ? data_.size()
                        : 1 + static_cast<unsigned char>(sizes_[next_++ % sizes_.size()]) % 64;
    n = std::min({n, size, data_.size()});
    std::copy_n(data_.data(), n, buffer);
    data_.remove_prefix(n);
    return static_cast<std::ptrdiff_t>(n);
  }
  const char* error() const override { return ""; }

 private:
  std::string_view data_;
  std::string_view sizes_;
  std::size_t next_ = 0;
};

struct Answers {
  std::string out, err;
  bool refused;
  bool operator==(const Answers& o) const {
    return out == o.out && err == o.err && refused == o.refused;
  }
};

enum class Mode { kConvert, kReverse, kCheck };

struct Choice {
  Mode mode;
  bool clean;
  bool strict;
  bool quick;
  bool date;  // --date: no quick path, no --clean
};

Answers Run(std::string_view input, std::string_view sizes, std::size_t block, Choice c) {
  StringSink out_sink, err_sink;
  std::vector<char> out_block(512), err_block(512);
  std::vector<char> in_block(block + talvok::cli::kLinePadding);
  OutputBuffer messages(err_sink, err_block.data(), err_block.size());
  OutputBuffer out(out_sink, out_block.data(), out_block.size(), &messages);
  PieceSource source(input, sizes);
  const auto forms =
      c.strict ? talvok::UpperForms::kAsTalvokWrites : talvok::UpperForms::kAsTheRulesAllow;
  bool refused = false;
  const auto read_all = [&](auto& lines) {
    lines.ReadAll(source, in_block.data(), in_block.size());
    refused = lines.any_refused();
  };
  if (c.date) {
    const DateMode modes[] = {DateMode::kWrite, DateMode::kReverse, DateMode::kCheck};
    DateOptions options;
    options.mode = modes[static_cast<int>(c.mode)];
    options.forms =
        c.strict ? talvok::DateForms::kAsTheRuleWrites : talvok::DateForms::kAsTheBankTakes;
    DateLines lines(options, out, messages);
    read_all(lines);
    out.Flush();
    return {out_sink.text, err_sink.text, refused};
  }
  switch (c.mode) {
    case Mode::kConvert: {
      AmountLines lines(AmountOptions{c.clean, c.quick}, out, messages);
      read_all(lines);
      break;
    }
    case Mode::kReverse: {
      UpperLines lines(UpperOptions{forms, c.quick}, out, messages);
      read_all(lines);
      break;
    }
    case Mode::kCheck: {
      PairLines lines(PairOptions{c.clean, forms, c.quick}, out, messages);
      read_all(lines);
      break;
    }
  }
  out.Flush();
  return {out_sink.text, err_sink.text, refused};
}

[[noreturn]] void Fail(const char* what, std::string_view input, const Answers& a,
                       const Answers& b) {
  std::fprintf(stderr, "property failed: %s\n  input bytes:", what);
  for (unsigned char c : input) std::fprintf(stderr, " %02X", c);
  std::fprintf(stderr, "\n  first:  [%s] [%s] %d\n  second: [%s] [%s] %d\n", a.out.c_str(),
               a.err.c_str(), a.refused, b.out.c_str(), b.err.c_str(), b.refused);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // First byte: mode, options and whether the lines are dates; second: the
  // block size; the rest is the input, whose own bytes also choose the sizes
  // of the reads.
  const Mode mode = static_cast<Mode>(data[0] % 3);
  const bool date = (data[0] & 16) != 0;
  const bool clean = (data[0] & 4) != 0 && mode != Mode::kReverse && !date;
  const bool strict = (data[0] & 8) != 0 && mode != Mode::kConvert;
  const std::size_t block = 16 + data[1] % 200;  // small blocks: long lines come in pieces
  const std::string_view input(reinterpret_cast<const char*>(data + 2), size - 2);

  const Answers quick = Run(input, {}, 1 << 16, {mode, clean, strict, true, date});
  const Answers general = Run(input, {}, 1 << 16, {mode, clean, strict, false, date});
  if (!(quick == general))
    Fail("quick and general paths answer differently", input, quick, general);
  const Answers pieces = Run(input, input, block, {mode, clean, strict, true, date});
  if (!(pieces == quick)) Fail("reading in pieces answers differently", input, quick, pieces);
  return 0;
}
