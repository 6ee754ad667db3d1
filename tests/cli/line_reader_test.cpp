#include "cli/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace talvok::cli {
namespace {

// Shows control bytes and non-ASCII bytes of a failing row.
std::string Escaped(std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == '\r') {
      out += "\\r";
    } else if (b == '\n') {
      out += "\\n";
    } else if (b >= 0x20 && b < 0x7F && b != '\\') {
      out += ch;
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

std::vector<std::string> Split(std::string_view input, std::size_t first_chunk,
                               std::size_t chunk_size) {
  std::vector<std::string> lines;
  const auto on_line = [&](std::string_view line) { lines.emplace_back(line); };
  LineSplitter splitter;
  std::size_t at = 0;
  std::size_t size = first_chunk;
  while (at < input.size()) {
    const std::size_t n = std::min(size, input.size() - at);
    splitter.Feed(input.substr(at, n), on_line);
    at += n;
    size = chunk_size;
  }
  splitter.Finish(on_line);
  return lines;
}

struct SplitCase {
  std::string input;
  std::vector<std::string> lines;
};

TEST(LineSplitter, SameLinesForEveryChunking) {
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input: [" + Escaped(c.input) + "]");
    EXPECT_EQ(Split(c.input, c.input.size() + 1, 1), c.lines) << "in one chunk";
    EXPECT_EQ(Split(c.input, 1, 1), c.lines) << "byte by byte";
    for (std::size_t cut = 0; cut <= c.input.size(); ++cut) {
      EXPECT_EQ(Split(c.input, cut, c.input.size() + 1), c.lines) << "cut at " << cut;
    }
  }
}

TEST(LineSplitter, EmptyChunksChangeNothing) {
  std::vector<std::string> lines;
  const auto on_line = [&](std::string_view line) { lines.emplace_back(line); };
  LineSplitter splitter;
  splitter.Feed("1\r", on_line);
  splitter.Feed("", on_line);
  splitter.Feed("\n2", on_line);
  splitter.Feed("", on_line);
  splitter.Finish(on_line);
  EXPECT_EQ(lines, (std::vector<std::string>{"1", "2"}));
}

TEST(LineSplitter, StartsAfreshAfterFinish) {
  std::vector<std::string> lines;
  const auto on_line = [&](std::string_view line) { lines.emplace_back(line); };
  LineSplitter splitter;
  splitter.Feed("1\n2", on_line);
  splitter.Finish(on_line);
  splitter.Finish(on_line);
  splitter.Feed("3", on_line);
  splitter.Finish(on_line);
  EXPECT_EQ(lines, (std::vector<std::string>{"1", "2", "3"}));
}

TEST(LineSplitter, LineLongerThanManyChunks) {
  const std::string line(100000, '7');
  EXPECT_EQ(Split(line + "\r\nx", 1000, 4096), (std::vector<std::string>{line, "x"}));
}

// Lines gathered across chunks come with padding of their own; a line inside
// a chunk has what follows it in the chunk. Reading the padding of every line
// is what the sanitizer build checks: lines of many lengths, so that some
// fill the gathering buffer's allocation exactly, and the last line without
// its LF.
TEST(LineSplitter, EveryLineIsFollowedByThePadding) {
  volatile char sink = 0;
  for (std::size_t length = 0; length <= 130; ++length) {
    const std::string line(length, '7');
    const std::string input = line + "\r\n" + line + "\n" + line;
    const std::string padded = input + std::string(LineSplitter::kLinePadding, '\0');
    for (const std::size_t chunk_size : {std::size_t{1}, std::size_t{5}, input.size()}) {
      std::vector<std::string> lines;
      const auto on_line = [&](std::string_view got) {
        lines.emplace_back(got);
        for (std::size_t i = 0; i < LineSplitter::kLinePadding; ++i) {
          sink = got.data()[got.size() + i];
        }
      };
      LineSplitter splitter;
      for (std::size_t at = 0; at < input.size(); at += chunk_size) {
        splitter.Feed(std::string_view(padded.data() + at, std::min(chunk_size, input.size() - at)),
                      on_line);
      }
      splitter.Finish(on_line);
      const std::vector<std::string> expected = length == 0
                                                    ? std::vector<std::string>{"", ""}
                                                    : std::vector<std::string>{line, line, line};
      EXPECT_EQ(lines, expected) << "length " << length << ", chunks of " << chunk_size;
    }
  }
}

struct DecodeCase {
  std::string utf8;
  std::u16string utf16;
};

TEST(DecodeUtf8, AcceptsEveryShortestForm) {
  const DecodeCase cases[] = {
      {"", u""},
      {"1234.56", u"1234.56"},
      {std::string("\0", 1), std::u16string(1, u'\0')},
      {"\x7F", u"\u007F"},
      // Each length at its smallest and largest value, around the surrogates.
      {"\xC2\x80", u"\u0080"},
      {"\xDF\xBF", u"\u07FF"},
      {"\xE0\xA0\x80", u"\u0800"},
      {"\xED\x9F\xBF", u"\uD7FF"},
      {"\xEE\x80\x80", u"\uE000"},
      {"\xEF\xBF\xBF", u"\uFFFF"},
      {"\xF0\x90\x80\x80", u"\U00010000"},
      {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"壹仟贰佰元整", u"壹仟贰佰元整"},
      {"１，２３４．５", u"１，２３４．５"},
  };
  std::u16string out = u"left over from before";
  for (const auto& c : cases) {
    std::size_t bad = 99;
    EXPECT_TRUE(DecodeUtf8(c.utf8, out, &bad)) << "input: " << Escaped(c.utf8);
    EXPECT_EQ(out, c.utf16) << "input: " << Escaped(c.utf8);
    EXPECT_EQ(bad, 99u) << "input: " << Escaped(c.utf8);
  }
}

TEST(DecodeUtf8, RejectsMalformedAndNamesTheFirstBadByte) {
  struct Case {
    std::string utf8;
    std::size_t offset;
  };
  const Case cases[] = {
      // Bytes that never start a sequence.
      {"\x80", 0},
      {"1\xBF", 1},
      {"\xC0\x80", 0},
      {"\xC1\xBF", 0},
      {"\xF5\x80\x80\x80", 0},
      {"\xF8\x88\x80\x80\x80", 0},
      {"\xFF", 0},
      {"\xFE", 0},
      // Overlong forms of three and four bytes.
      {"\xE0\x80\x80", 0},
      {"\xE0\x9F\xBF", 0},
      {"\xF0\x80\x80\x80", 0},
      {"\xF0\x8F\xBF\xBF", 0},
      // Surrogates, encoded on their own or as a CESU-style pair.
      {"\xED\xA0\x80", 0},
      {"\xED\xBF\xBF", 0},
      {"12\xED\xA0\x80\xED\xB0\x80", 2},
      // Beyond U+10FFFF.
      {"\xF4\x90\x80\x80", 0},
      {"\xF7\xBF\xBF\xBF", 0},
      // Cut short, at the end or by a byte that does not continue.
      {"\xC2", 0},
      {"12\xE5\xA3", 2},
      {"\xF0\x90\x80", 0},
      {"\xE5"
       "1",
       0},
      {"\xE5\xA3"
       "1",
       0},
      {"\xF0\x90\x80"
       "1",
       0},
      {"\xC2\xC2\x80", 0},
      {"ok\xE5\xA3\xB9\xE5", 5},
  };
  std::u16string out;
  for (const auto& c : cases) {
    std::size_t bad = 99;
    EXPECT_FALSE(DecodeUtf8(c.utf8, out, &bad)) << "input: " << Escaped(c.utf8);
    EXPECT_EQ(bad, c.offset) << "input: " << Escaped(c.utf8);
    EXPECT_FALSE(DecodeUtf8(c.utf8, out)) << "without offset, input: " << Escaped(c.utf8);
  }
}

std::string Encode(std::u16string_view text) {
  std::string out(kMaxUtf8PerUnit * text.size(), '#');
  out.resize(EncodeUtf8(text, out.data()));
  return out;
}

TEST(EncodeUtf8, Table) {
  struct Case {
    std::u16string utf16;
    std::string utf8;
  };
  const Case cases[] = {
      {u"", ""},
      {u"12.5", "12.5"},
      {std::u16string(1, u'\0'), std::string("\0", 1)},
      {u"\u0080\u07FF", "\xC2\x80\xDF\xBF"},
      {u"\u0800\uFFFF", "\xE0\xA0\x80\xEF\xBF\xBF"},
      {u"零元整", "零元整"},
      {u"\U00010000\U0010FFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
      // A surrogate without its partner becomes U+FFFD.
      {std::u16string(1, char16_t{0xD800}), "\xEF\xBF\xBD"},
      {std::u16string(1, char16_t{0xDFFF}) + u"1",
       "\xEF\xBF\xBD"
       "1"},
      {u"1" + std::u16string(1, char16_t{0xDBFF}), "1\xEF\xBF\xBD"},
      {std::u16string{char16_t{0xDC00}, char16_t{0xD800}}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {std::u16string{char16_t{0xD800}, char16_t{0xD800}, char16_t{0xDC00}},
       "\xEF\xBF\xBD\xF0\x90\x80\x80"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Encode(c.utf16), c.utf8) << "expected: " << Escaped(c.utf8);
  }
}

TEST(EncodeUtf8, AppendKeepsWhatIsThere) {
  std::string out = "x";
  AppendUtf8(u"壹元整", out);
  AppendUtf8(u"", out);
  EXPECT_EQ(out, "x壹元整");
}

// The block widening agrees with the strict decoder on every length up to a
// block, and judges only the line's own bytes: a non-ASCII byte right after
// the line (the next line, in a chunk) must not send it to the decoder.
TEST(WidenShortAscii, SameUnitsAsTheDecoderForTheLineOnly) {
  const std::string ascii = "0123456789.,\r\t x";
  for (std::size_t size = 0; size <= kAsciiBlock; ++size) {
    const std::string line = ascii.substr(0, size);
    // The bytes after the line are all non-ASCII.
    std::string block = line + std::string(kAsciiBlock, '\xE5');
    char16_t out[kAsciiBlock];
    ASSERT_TRUE(WidenShortAscii(block.data(), size, out)) << "size " << size;
    std::u16string decoded;
    ASSERT_TRUE(DecodeUtf8(line, decoded));
    EXPECT_EQ(std::u16string(out, size), decoded) << "size " << size;

    // One non-ASCII byte anywhere in the line refuses it.
    for (std::size_t at = 0; at < size; ++at) {
      for (const char high : {'\x80', '\xC2', '\xFF'}) {
        std::string bad = line + std::string(kAsciiBlock, '1');
        bad[at] = high;
        EXPECT_FALSE(WidenShortAscii(bad.data(), size, out))
            << "size " << size << ", byte " << at << ": " << Escaped(bad.substr(0, size));
      }
    }
  }
}

// Texts of three-byte characters, of every length across the block
// boundaries, read from a buffer of whole blocks as talvok-cli's output is.
TEST(EncodeThreeByteUtf8, SameBytesAsEncodeUtf8) {
  constexpr std::size_t kBuffer = 3 * kThreeByteBlock;
  // The words of the uppercase, and the ends of the three-byte range.
  const std::u16string chars = u"零壹贰叁肆伍陆柒捌玖拾佰仟元角分整万亿\u0800\uD7FF\uE000\uFFFF";
  for (std::size_t size = 0; size <= kBuffer; ++size) {
    char16_t units[kBuffer];
    for (std::size_t i = 0; i < kBuffer; ++i) units[i] = chars[(i * 7 + size) % chars.size()];
    const std::u16string_view text(units, size);
    std::string out(kMaxUtf8PerUnit * size + kThreeByteSlack, '#');
    ASSERT_TRUE(EncodeThreeByteUtf8(text, out.data())) << "size " << size;
    EXPECT_EQ(out.substr(0, kMaxUtf8PerUnit * size), Encode(text)) << "size " << size;
  }
}

// Any unit that is not a three-byte character, wherever it is in the text,
// leaves the text to EncodeUtf8; one past the end of the text counts for
// nothing.
TEST(EncodeThreeByteUtf8, RefusesOtherUnitsInTheTextOnly) {
  constexpr std::size_t kBuffer = 3 * kThreeByteBlock;
  const char16_t others[] = {
      u'\0',           u'1', u'\u07FF', char16_t{0xD800}, char16_t{0xDBFF}, char16_t{0xDC00},
      char16_t{0xDFFF}};
  for (const std::size_t size : {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 48}) {
    for (std::size_t at = 0; at < kBuffer; ++at) {
      for (const char16_t other : others) {
        char16_t units[kBuffer];
        std::fill(std::begin(units), std::end(units), u'壹');
        units[at] = other;
        std::string out(kMaxUtf8PerUnit * size + kThreeByteSlack, '#');
        EXPECT_EQ(EncodeThreeByteUtf8(std::u16string_view(units, size), out.data()), at >= size)
            << "size " << size << ", unit " << std::hex << static_cast<unsigned>(other) << std::dec
            << " at " << at;
      }
    }
  }
}

// Every scalar value survives encoding and decoding, and its encoding is the
// one the decoder accepts.
TEST(Utf8, RoundTripOfEveryScalarValue) {
  std::u16string text;
  std::u16string back;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    if (cp == 0xD800) cp = 0xE000;
    text.clear();
    if (cp >= 0x10000) {
      text += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      text += static_cast<char16_t>(cp);
    }
    const std::string utf8 = Encode(text);
    const std::size_t expected_length = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    ASSERT_EQ(utf8.size(), expected_length) << "U+" << std::hex << static_cast<long>(cp);
    ASSERT_TRUE(DecodeUtf8(utf8, back)) << "U+" << std::hex << static_cast<long>(cp);
    ASSERT_EQ(back, text) << "U+" << std::hex << static_cast<long>(cp);
  }
}

}  // namespace
}  // namespace talvok::cli
