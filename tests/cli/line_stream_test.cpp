#include "cli/line_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/amount_lines.h"
#include "core/amount_rules.h"
#include "core/line_text.h"
#include "core/upper_reading.h"
#include "tests/support/string_sink.h"
#include "tests/support/test_text.h"

namespace talvok::cli {
namespace {

using test::Escaped;
using test::StringSink;

// Input from memory, in reads of the given sizes (the last size repeats),
// optionally failing once `fail_at` bytes have been read. Like a pipe whose
// writer pauses, a read may have to wait when it would start at one of the
// offsets in `pauses`; a source without pauses never waits, like a file.
class MemorySource : public ByteSource {
 public:
  MemorySource(std::string data, std::vector<std::size_t> sizes,
               std::size_t fail_at = std::string::npos, std::vector<std::size_t> pauses = {})
      : data_(std::move(data)),
        sizes_(std::move(sizes)),
        fail_at_(fail_at),
        pauses_(std::move(pauses)) {}

  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    ++reads_;
    if (at_ == fail_at_) return -1;
    std::size_t n = sizes_[std::min(next_, sizes_.size() - 1)];
    ++next_;
    n = std::min({n, size, data_.size() - at_, fail_at_ - at_});
    std::copy_n(data_.data() + at_, n, buffer);
    at_ += n;
    return static_cast<std::ptrdiff_t>(n);
  }
  const char* error() const override { return "test error"; }
  bool MayWait() override { return std::count(pauses_.begin(), pauses_.end(), at_) != 0; }

  int reads() const { return reads_; }

 private:
  std::string data_;
  std::vector<std::size_t> sizes_;
  std::size_t fail_at_;
  std::vector<std::size_t> pauses_;
  std::size_t at_ = 0;
  std::size_t next_ = 0;
  int reads_ = 0;
};

// Records what ReadLines hands on; a line in pieces is recorded joined.
struct Recorder {
  std::vector<std::string> lines;
  std::vector<bool> in_pieces;
  std::string pieces;
  bool piecing = false;
  int cut = 0;
  std::vector<std::size_t> waits;  // the lines handed on at each wait
  std::size_t stop_after = std::string::npos;

  void Lines(WholeLines& whole) {
    const char* line;
    std::size_t size;
    while (!Stopped() && whole.Next(line, size)) Line(line, size);
  }
  void Line(const char* line, std::size_t size) {
    // Every whole line comes with its padding: the sanitizer build checks
    // that it can be read.
    volatile char sink = 0;
    for (std::size_t i = 0; i < kLinePadding; ++i) sink = line[size + i];
    (void)sink;
    lines.emplace_back(line, size);
    in_pieces.push_back(false);
  }
  void Piece(std::string_view bytes) {
    pieces += bytes;
    piecing = true;
  }
  void EndOfPieces() {
    lines.push_back(pieces);
    in_pieces.push_back(true);
    pieces.clear();
    piecing = false;
  }
  void CutLine() { ++cut; }
  bool Stopped() const { return lines.size() >= stop_after; }
  void BeforeWait() { waits.push_back(lines.size()); }
};

// Reads `input` in reads of `sizes` through a block of `block` bytes.
Recorder Read(const std::string& input, std::vector<std::size_t> sizes,
              std::size_t block = 64 * 1024) {
  MemorySource source(input, std::move(sizes));
  std::vector<char> buffer(block + kLinePadding);
  Recorder recorder;
  EXPECT_EQ(ReadLines(source, buffer.data(), buffer.size(), recorder), ReadEnd::kEndOfInput);
  return recorder;
}

using Lines = std::vector<std::string>;

struct SplitCase {
  std::string input;
  Lines lines;
};

TEST(ReadLines, SameLinesForEveryCutOfTheInput) {
  const SplitCase cases[] = {
      // No input, no line; a lone terminator is one empty line.
      {"", {}},
      {"\n", {""}},
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      // The last line counts with or without its LF.
      {"12", {"12"}},
      {"12\n", {"12"}},
      {"1\n2", {"1", "2"}},
      {"1\n\n2\n", {"1", "", "2"}},
      // Exactly one CR before LF is terminator; every other CR is content.
      {"1\r\n2\r\n", {"1", "2"}},
      {"1\r\n2\r", {"1", "2\r"}},
      {"1\r\r\n", {"1\r"}},
      {"1\r2\n", {"1\r2"}},
      {"\r", {"\r"}},
      {"\n\r", {"", "\r"}},
      // Any byte is carried as it is.
      {std::string{'1', '\0', '2', '\n', '\xFF', '\n'}, {std::string{'1', '\0', '2'}, "\xFF"}},
      // Lines longer than the quick look for LF.
      {std::string(40, '1') + "\r\n" + std::string(17, '2'),
       {std::string(40, '1'), std::string(17, '2')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input: [" + Escaped(c.input) + "]");
    EXPECT_EQ(Read(c.input, {c.input.size() + 1}).lines, c.lines) << "in one read";
    EXPECT_EQ(Read(c.input, {1}).lines, c.lines) << "byte by byte";
    // (A read of nothing is the end of the input.)
    for (std::size_t cut = 1; cut <= c.input.size(); ++cut) {
      EXPECT_EQ(Read(c.input, {cut, c.input.size() + 1}).lines, c.lines) << "cut at " << cut;
    }
  }
}

// A line too long to hold comes in pieces, in constant memory; a CR at the
// end of a piece waits to see whether LF follows.
TEST(ReadLines, LongLinesComeInPieces) {
  const std::string line(3 * kMaxHeldLine, '7');
  for (const std::string& end :
       {std::string("\r\n"), std::string("\n"), std::string("\r"), std::string("")}) {
    const std::string input = line + end + "x\n" + line + "\r";
    const std::string last_line = line + "\r";  // a CR at the very end is content
    for (const std::size_t read : {std::size_t{1000}, std::size_t{4096}, line.size() + 1}) {
      SCOPED_TRACE("end [" + Escaped(end) + "], reads of " + std::to_string(read));
      // A block smaller than the line, so it cannot be held whole.
      const Recorder r = Read(input, {read}, 2 * kMaxHeldLine);
      const Lines expected = end == "\r"   ? Lines{line + "\rx", last_line}
                             : end.empty() ? Lines{line + "x", last_line}
                                           : Lines{line, "x", last_line};
      EXPECT_EQ(r.lines, expected);
      EXPECT_TRUE(r.in_pieces.front());
      EXPECT_TRUE(r.in_pieces.back());
    }
  }
}

TEST(ReadLines, AByteOrderMarkAtTheStartIsNotText) {
  const std::string bom = "\xEF\xBB\xBF";
  const SplitCase cases[] = {
      {bom + "12\n3", {"12", "3"}},
      {bom, {}},
      {bom + "\n", {""}},
      {bom + "5", {"5"}},
      // Only at the very start.
      {"1\n" + bom + "2", {"1", bom + "2"}},
      {bom + bom + "1", {bom + "1"}},
      // A mark cut short is text.
      {"\xEF\xBB\n", {"\xEF\xBB"}},
      {bom + std::string(2 * kMaxHeldLine, '8') + "\n", {std::string(2 * kMaxHeldLine, '8')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input: [" + Escaped(c.input) + "]");
    EXPECT_EQ(Read(c.input, {c.input.size() + 1}).lines, c.lines) << "in one read";
    EXPECT_EQ(Read(c.input, {1}).lines, c.lines) << "byte by byte";
  }
}

TEST(ReadLines, AReadErrorDropsTheLineItCuts) {
  struct Case {
    std::string input;
    std::size_t fail_at;
    Lines lines;
    int cut;
  };
  const Case cases[] = {
      {"12\n345", 6, {"12"}, 1},                                      // "345" may have been longer
      {"12\n345\n", 7, {"12", "345"}, 0},                             // no line was cut
      {"12\n", 0, {}, 0},                                             // nothing read at all
      {std::string(3 * kMaxHeldLine, '1'), 2 * kMaxHeldLine, {}, 1},  // in pieces
  };
  for (const auto& c : cases) {
    MemorySource source(c.input, {3}, c.fail_at);
    std::vector<char> buffer(64 * 1024 + kLinePadding);
    Recorder r;
    EXPECT_EQ(ReadLines(source, buffer.data(), buffer.size(), r), ReadEnd::kReadError)
        << Escaped(c.input.substr(0, 20));
    EXPECT_EQ(r.lines, c.lines) << Escaped(c.input.substr(0, 20));
    EXPECT_EQ(r.cut, c.cut) << Escaped(c.input.substr(0, 20));
  }
}

// Answers go out before every read that may wait, whatever the size of the
// last read, and only then.
TEST(ReadLines, WaitsAreAnnouncedWhenTheSourceMayWait) {
  const std::string input(32, '\n');
  std::vector<char> buffer(16 + kLinePadding);
  using Waits = std::vector<std::size_t>;
  {
    // A file: the reads never wait.
    MemorySource file(input, {16});
    Recorder r;
    ReadLines(file, buffer.data(), buffer.size(), r);
    EXPECT_EQ(r.waits, Waits{});
  }
  {
    // A pipe whose writer waits for its answers after each read that fills
    // the block exactly: all of them go out before the next read.
    MemorySource pipe(input, {16}, std::string::npos, {16, 32});
    Recorder r;
    ReadLines(pipe, buffer.data(), buffer.size(), r);
    EXPECT_EQ(r.waits, (Waits{16, 32}));
  }
  {
    // A terminal, a byte at a time: before every read.
    std::vector<std::size_t> every_byte(input.size() + 1);
    for (std::size_t i = 0; i < every_byte.size(); ++i) every_byte[i] = i;
    MemorySource terminal(input, {1}, std::string::npos, every_byte);
    Recorder r;
    ReadLines(terminal, buffer.data(), buffer.size(), r);
    EXPECT_EQ(r.waits, every_byte);
    EXPECT_EQ(static_cast<std::size_t>(terminal.reads()), every_byte.size());
  }
}

TEST(ReadLines, StopsWhenTheHandlerSaysSo) {
  MemorySource source("1\n2\n3\n4\n", {100});
  std::vector<char> buffer(64 + kLinePadding);
  Recorder r;
  r.stop_after = 2;
  EXPECT_EQ(ReadLines(source, buffer.data(), buffer.size(), r), ReadEnd::kStopped);
  EXPECT_EQ(r.lines, (Lines{"1", "2"}));
}

// ---- LineText ----------------------------------------------------------------

LineText Gathered(LineForm form, std::size_t keep, const std::string& utf8, std::size_t piece,
                  bool (*is_space)(char16_t) = nullptr) {
  LineText text(form, keep, is_space);
  for (std::size_t at = 0; at < utf8.size(); at += piece) {
    text.FeedUtf8(std::string_view(utf8).substr(at, piece));
  }
  text.Finish();
  return text;
}

// Tidying as the bytes stream in gives what tidying the whole text gives,
// kept up to the limit, however the text is cut into pieces.
TEST(LineText, TidiesAPasteAsTheWholeTextIsTidied) {
  const std::string samples[] = {
      "",
      "1,234,567.89\r\n",
      "１，２３４．５",
      "12 345．6\n",
      "12\r\n ",
      "12\n,",
      "1,234",
      "1234,50",
      "¥1,234.50\r\n",
      " ￥ 1,234.50",
      "¥¥12",
      "1,234.5,6",
      // Whether the commas go is decided by the line's last unit, far past
      // what is kept.
      "1" + std::string(50, ' ') + ",234" + std::string(30, ' ') + ",567.89",
      "1,234,567,890,123,456,789,012,345,678,901,234,567,890,123,456,789,012,345",
      "1,234,567,890,123,456,789,012,345,678,901,234,567,890,123,456,789,012,34",
      "¥1,234.5" + std::string(200, '6') + ",",
      "\n123",
      "1\r\n2",
      "12\t",
      " , ，",
      "\r\n",
      "1\r\r\r\r2",
      "12" + std::string(100, '\r') + "3",
      "1" + std::string(1000, ',') + "2\r\n",
  };
  for (const std::string& sample : samples) {
    const std::u16string whole = CleanPastedAmount(test::U16(sample));
    for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, sample.size() + 1}) {
      const LineText text = Gathered(LineForm::kPastedAmount, 16, sample, piece);
      const std::string where = "[" + Escaped(sample) + "] in pieces of " + std::to_string(piece);
      ASSERT_TRUE(text.valid_utf8()) << where;
      EXPECT_EQ(text.length(), std::min<std::size_t>(whole.size(), 17)) << where;
      EXPECT_EQ(test::U8(text.kept()), test::U8(whole.substr(0, 16))) << where;
    }
  }
}

TEST(LineText, KeepsAPrefixOfALongLineAndCountsTheRest) {
  const std::string line = std::string(1 << 20, '9') + "\xE5\xA3\xB9";
  const LineText text = Gathered(LineForm::kAmount, 16, line, 4096);
  EXPECT_TRUE(text.valid_utf8());
  EXPECT_EQ(text.kept(), std::u16string(16, u'9'));
  EXPECT_GT(text.length(), 16u);

  // Invalid UTF-8 far past the kept prefix is still found.
  const LineText bad = Gathered(LineForm::kAmount, 16, std::string(100000, '1') + "\xFF", 999);
  EXPECT_FALSE(bad.valid_utf8());
  EXPECT_EQ(bad.bad_byte(), 100000u);
}

bool IsAsciiSpace(char16_t unit) { return unit == u' '; }

TEST(LineText, SetsAsideSpacesAroundAnUppercaseText) {
  const LineText text =
      Gathered(LineForm::kUpperAmount, 8, "   壹元 整" + std::string(1000, ' '), 2, IsAsciiSpace);
  EXPECT_EQ(text.skipped(), 3u);
  EXPECT_EQ(test::U8(text.kept()), "壹元 整");
  EXPECT_EQ(text.length(), 4u);
}

// Each unit kept knows where it stood in the line as written, so that a
// message names it there; just past them is where the text went on.
TEST(LineText, KnowsWhereEachUnitKeptWasWritten) {
  struct Case {
    LineForm form;
    std::string line;
    std::vector<std::uint64_t> at;  // WrittenOffset(0) .. WrittenOffset(kept().size())
  };
  const Case cases[] = {
      {LineForm::kAmount, "12x", {0, 1, 2, 3}},
      {LineForm::kPastedAmount, " 1,234x", {1, 2, 3, 4, 5}},
      {LineForm::kPastedAmount, " ¥1,234", {2, 4, 5, 6, 7}},
      {LineForm::kPastedAmount, "1\r\n,\n2", {0, 1, 2, 3, 5}},
      // Longer than the four units kept: the unit that made it longer.
      {LineForm::kPastedAmount, "12,345,678", {0, 1, 3, 4, 5}},
      {LineForm::kPastedAmount, "12,34,56", {0, 1, 2, 3, 4}},
      {LineForm::kPastedAmount, "123\n\n\n4", {0, 1, 2, 3, 6}},
      {LineForm::kUpperAmount, "  壹元 整  ", {2, 3, 4, 5, 6}},
      {LineForm::kUpperAmount, "   ", {3}},
      {LineForm::kUpperAmount, " 壹元整" + std::string(100, ' ') + "x", {1, 2, 3, 4, 104}},
  };
  for (const Case& c : cases) {
    for (const std::size_t piece : {std::size_t{1}, c.line.size() + 1}) {
      const LineText text = Gathered(c.form, 4, c.line, piece, IsSpaceAroundUpper);
      std::vector<std::uint64_t> at;
      for (std::size_t i = 0; i <= text.kept().size(); ++i) at.push_back(text.WrittenOffset(i));
      EXPECT_EQ(at, c.at) << "[" << Escaped(c.line) << "] in pieces of " << piece;
    }
  }
}

// ---- AmountLines -------------------------------------------------------------

struct Answers {
  std::string out;
  std::string err;
  bool refused = false;
};

Answers Convert(const std::string& input, AmountOptions options) {
  StringSink out_sink, err_sink;
  std::vector<char> out_block(4096), err_block(4096), in_block(1024 + kLinePadding);
  OutputBuffer messages(err_sink, err_block.data(), err_block.size());
  OutputBuffer out(out_sink, out_block.data(), out_block.size(), &messages);
  AmountLines lines(options, out, messages);
  MemorySource source(input, {7});
  lines.ReadAll(source, in_block.data(), in_block.size());
  out.Flush();
  return {out_sink.text, err_sink.text, lines.any_refused()};
}

// The quick path for plain lines and the general path answer alike: words,
// empty lines, messages and the verdict.
TEST(AmountLines, QuickAndGeneralPathsAnswerAlike) {
  const std::string input =
      "1234.56\n0\n\n.\n12.\n.5\n999999999999.99\n000000000000\n1234567890123\n1.234\n1.2.3\n"
      "12a\n-5\n１２\n1,000\r\n12\r\r\n\xC0\xB1\n" +
      std::string(20, '1') + "\n" + std::string(5000, ',') + "12\n";
  for (const bool clean : {false, true}) {
    const Answers quick = Convert(input, {clean, true});
    const Answers general = Convert(input, {clean, false});
    EXPECT_EQ(quick.out, general.out) << "clean " << clean;
    EXPECT_EQ(quick.err, general.err) << "clean " << clean;
    EXPECT_EQ(quick.refused, general.refused) << "clean " << clean;
    EXPECT_TRUE(quick.refused);
  }
}

}  // namespace
}  // namespace talvok::cli
