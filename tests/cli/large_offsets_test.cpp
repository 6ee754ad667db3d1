// Counts and offsets past 4 GiB, which the 32-bit talvok-cli.exe must get
// right with its 32-bit size_t: the i686 build runs these under qemu-i386.
// A line this long is never held: the bytes are made up as they are read.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "cli/line_answers.h"
#include "cli/line_stream.h"
#include "cli/upper_lines.h"
#include "core/utf8.h"
#include "tests/support/string_sink.h"
#include "tests/support/test_text.h"

namespace talvok::cli {
namespace {

using test::Escaped;
using test::StringSink;

constexpr std::uint64_t k4GiB = std::uint64_t{1} << 32;

// Streaming 4 GiB takes seconds, and minutes under the sanitizers, which
// have nothing to find in it that the short inputs of the other tests miss.
#ifdef __SANITIZE_ADDRESS__
#define SKIP_UNDER_SANITIZERS() GTEST_SKIP() << "4 GiB of input is too slow under the sanitizers"
#else
#define SKIP_UNDER_SANITIZERS() static_cast<void>(0)
#endif

// Feeds `decoder` ASCII spaces until it has counted `offset` bytes, in pieces
// small enough for any size_t; the quick check passes over them.
void FeedSpacesUpTo(Utf8Decoder& decoder, std::uint64_t fed, std::uint64_t offset) {
  const std::string spaces(1 << 20, ' ');
  while (fed < offset) {
    const std::uint64_t n = offset - fed < spaces.size() ? offset - fed : spaces.size();
    decoder.Check(std::string_view(spaces.data(), static_cast<std::size_t>(n)));
    fed += n;
  }
}

// The decoder counts bytes in 64 bits: a sequence that is not valid is named
// by its offset past 4 GiB, and one that starts at byte 0xFFFFFFFF (the
// largest 32-bit offset) is still found.
TEST(Utf8DecoderPast4GiB, NamesTheFirstBadSequenceByItsFullOffset) {
  SKIP_UNDER_SANITIZERS();
  // 壹元整 and spaces up to the last byte below 4 GiB.
  Utf8Decoder before_4gib;
  before_4gib.Feed("壹元整", [](char16_t) {});
  FeedSpacesUpTo(before_4gib, 9, k4GiB - 1);
  ASSERT_TRUE(before_4gib.valid());

  struct Case {
    std::string rest;
    bool valid;
    std::uint64_t bad_offset;
  };
  const Case cases[] = {
      {"\xFF", false, k4GiB - 1},
      {" \xFF", false, k4GiB},
      {"  \xE5\xA3"
       "1",
       false, k4GiB + 1},
      // Cut short by the end of the input.
      {"\xE5\xA3", false, k4GiB - 1},
      // A character across the 4 GiB mark, and more after it.
      {"\xE5\xA3\xB9 ", true, 0},
  };
  for (const auto& c : cases) {
    for (const bool check_only : {false, true}) {
      Utf8Decoder decoder = before_4gib;
      std::u16string units;
      if (check_only) {
        decoder.Check(c.rest);
      } else {
        decoder.Feed(c.rest, [&](char16_t unit) { units += unit; });
      }
      decoder.Finish();
      const std::string where =
          "rest [" + Escaped(c.rest) + "], check only " + std::to_string(check_only);
      ASSERT_EQ(decoder.valid(), c.valid) << where;
      if (!c.valid) {
        EXPECT_EQ(decoder.bad_offset(), c.bad_offset) << where;
      } else if (!check_only) {
        EXPECT_EQ(units, u"壹 ") << where;
      }
      // Nothing fed after a failure brings the verdict back.
      decoder.Check("1");
      EXPECT_EQ(decoder.valid(), c.valid) << where;
    }
  }
}

// Input made up as it is read: `head`, then `count` copies of `filler`, then
// `tail`, in reads as large as the reader asks for.
class MadeUpSource : public ByteSource {
 public:
  MadeUpSource(std::string head, char filler, std::uint64_t count, std::string tail)
      : head_(std::move(head)), filler_(filler), count_(count), tail_(std::move(tail)) {}

  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    std::size_t n = 0;
    while (n < size) {
      if (at_ < head_.size()) {
        buffer[n++] = head_[static_cast<std::size_t>(at_++)];
      } else if (at_ < head_.size() + count_) {
        const std::uint64_t left = head_.size() + count_ - at_;
        const std::size_t run = left < size - n ? static_cast<std::size_t>(left) : size - n;
        std::memset(buffer + n, filler_, run);
        n += run;
        at_ += run;
      } else if (at_ < head_.size() + count_ + tail_.size()) {
        buffer[n++] = tail_[static_cast<std::size_t>(at_++ - head_.size() - count_)];
      } else {
        break;
      }
    }
    return static_cast<std::ptrdiff_t>(n);
  }
  const char* error() const override { return ""; }

 private:
  std::string head_;
  char filler_;
  std::uint64_t count_;
  std::string tail_;
  std::uint64_t at_ = 0;
};

struct Answers {
  std::string out;
  std::string err;
};

template <class Lines, class Options>
Answers ReadAllWith(const Options& options, ByteSource& source) {
  StringSink out_sink, err_sink;
  std::string out_block(4096, '\0'), err_block(4096, '\0');
  std::string in_block((1 << 20) + kLinePadding, '\0');
  OutputBuffer messages(err_sink, err_block.data(), err_block.size());
  OutputBuffer out(out_sink, out_block.data(), out_block.size(), &messages);
  Lines lines(options, out, messages);
  EXPECT_EQ(lines.ReadAll(source, in_block.data(), in_block.size()), ReadEnd::kEndOfInput);
  out.Flush();
  return {out_sink.text, err_sink.text};
}

// A line longer than 4 GiB with a byte that is not UTF-8 past the 4 GiB
// mark: the message names it by its full offset, and the next line is read
// as usual. (The uppercase is too long to be an amount, so the rest of the
// line is only checked, as quickly as it can be.)
TEST(LinesPast4GiB, ABadByteIsNamedByItsFullOffset) {
  SKIP_UNDER_SANITIZERS();
  std::string long_uppercase;
  for (int i = 0; i < 40; ++i) long_uppercase += "壹";
  MadeUpSource source(long_uppercase, ' ', k4GiB + 5 - long_uppercase.size(), "\xFF\n壹元整\n");
  const Answers a = ReadAllWith<UpperLines>(UpperOptions{}, source);
  EXPECT_EQ(a.out, "\n1\n");
  EXPECT_EQ(a.err, "talvok-cli: line 1, byte 4294967302: not valid UTF-8\n");
}

// Line numbers and offsets are written in full, whatever the width of size_t.
TEST(MessagePast4GiB, WritesNumbersInFull) {
  const struct {
    std::uint64_t number;
    const char* text;
  } cases[] = {
      {0, "0"},
      {4294967295u, "4294967295"},
      {k4GiB, "4294967296"},
      {k4GiB * 10 + 7, "42949672967"},
      {~std::uint64_t{0}, "18446744073709551615"},
  };
  for (const auto& c : cases) {
    StringSink sink;
    std::string block(4096, '\0');
    OutputBuffer to(sink, block.data(), block.size());
    Message(to, "") << "line " << c.number;
    to.Flush();
    EXPECT_EQ(sink.text, std::string("line ") + c.text + "\n") << c.text;
  }
}

}  // namespace
}  // namespace talvok::cli
