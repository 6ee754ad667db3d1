/*
 * Checks the conversion between UTF-8 and UTF-16 in both directions, first against tables of
 * literal bytes and then against itself. Accepting tables pin the exact output, refusing tables
 * pin the offset reported. An exhaustive loop then ties encoder and decoder together through
 * `Encode`, and the last test holds the incremental decoder to the verdict of `DecodeUtf8`, which
 * serves as the reference there. Failure messages pass the input through `Escaped`, since many
 * inputs are not valid UTF-8.
 */
#include "core/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/test_text.h"

namespace talvok::cli {
namespace {

using test::Escaped;

// Holds `std::string` rather than a char pointer, so that the case with a single NUL byte keeps
// its length of 1.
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
  // Starts non-empty and is shared by all cases: the decoder must replace the contents, not
  // append, and the empty first case must leave it empty.
  std::u16string out = u"left over from before";
  for (const auto& c : cases) {
    // 99 is larger than any offset in these inputs, so the check below shows that success leaves
    // the variable untouched.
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
  // The offset is that of the first byte of the broken sequence, not of the byte that breaks it:
  // E5 A3 followed by "1" gives 0, not 2. Literals are split before a "1" because a hex escape
  // would otherwise swallow that digit.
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
    // The offset argument is optional, and leaving it out must not change the verdict.
    EXPECT_FALSE(DecodeUtf8(c.utf8, out)) << "without offset, input: " << Escaped(c.utf8);
  }
}

std::string Encode(std::u16string_view text) {
  // `EncodeUtf8` writes into a buffer the caller sizes for the worst case and returns the length
  // used. A returned length beyond what was written would leave '#' in the result.
  std::string out(kMaxUtf8PerUnit * text.size(), '#');
  out.resize(EncodeUtf8(text, out.data()));
  return out;
}

TEST(EncodeUtf8, Table) {
  struct Case {
    std::u16string utf16;
    std::string utf8;
  };
  // In the last case the first D800 has no partner and becomes U+FFFD, while the second pairs with
  // DC00 to give U+10000, so a lone surrogate must not consume the unit after it.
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

// Every scalar value survives encoding and decoding, and its encoding is the
// one the decoder accepts.
TEST(Utf8, RoundTripOfEveryScalarValue) {
  std::u16string text;
  std::u16string back;
  for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
    // Jumps over the surrogates, which would come back as U+FFFD; the body still runs for E000
    // itself.
    if (cp == 0xD800) cp = 0xE000;
    text.clear();
    if (cp >= 0x10000) {
      // For 10FFFF the remainder is FFFFF: its upper ten bits give DBFF and its lower ten DFFF.
      text += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      text += static_cast<char16_t>(cp);
    }
    const std::string utf8 = Encode(text);
    const std::size_t expected_length = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    // ASSERT stops at the first bad value instead of reporting up to a million.
    ASSERT_EQ(utf8.size(), expected_length) << "U+" << std::hex << static_cast<long>(cp);
    ASSERT_TRUE(DecodeUtf8(utf8, back)) << "U+" << std::hex << static_cast<long>(cp);
    ASSERT_EQ(back, text) << "U+" << std::hex << static_cast<long>(cp);
  }
}

// The decoder in pieces gives the units and the verdict of the whole-text
// decoder, wherever the pieces are cut: inside a character too.
TEST(Utf8Decoder, AnySplitDecodesAsTheWhole) {
  // The run of 40 digits gives the ASCII pass something to skip before a fault at offset 40.
  const std::string samples[] = {
      "",
      "1234.56",
      "壹仟贰佰元整",
      "\xF0\x90\x80\x80x",
      "12\xE5\xA3",
      "\xE5\xA3"
      "1",
      "ok\xE5\xA3\xB9\xE5",
      "\xED\xA0\x80",
      "\xC0\x80",
      "a\xFF",
      std::string(40, '7') + "\xE5",
  };
  for (const std::string& sample : samples) {
    std::u16string whole;
    std::size_t whole_bad = 0;
    const bool whole_ok = DecodeUtf8(sample, whole, &whole_bad);
    for (std::size_t cut1 = 0; cut1 <= sample.size(); ++cut1) {
      // Starting at `cut1` and running to the size lets any of the three pieces be empty.
      for (std::size_t cut2 = cut1; cut2 <= sample.size(); ++cut2) {
        Utf8Decoder decoder;
        std::u16string units;
        const auto take = [&](char16_t unit) { units += unit; };
        decoder.Feed(std::string_view(sample).substr(0, cut1), take);
        decoder.Feed(std::string_view(sample).substr(cut1, cut2 - cut1), take);
        decoder.Feed(std::string_view(sample).substr(cut2), take);
        // Only here can a sequence cut short by the end, as in "12" E5 A3, be told from one that
        // the next piece would complete.
        decoder.Finish();
        const std::string where = "input [" + Escaped(sample) + "] cut at " + std::to_string(cut1) +
                                  ", " + std::to_string(cut2);
        ASSERT_EQ(decoder.valid(), whole_ok) << where;
        if (whole_ok) {
          EXPECT_EQ(units, whole) << where;
        } else {
          // Offsets count from the start of the whole input, not of the piece in which the fault
          // shows.
          EXPECT_EQ(decoder.bad_offset(), whole_bad) << where;
        }
        // Checking only, with the quick pass over ASCII, decides the same.
        Utf8Decoder checker;
        checker.Check(std::string_view(sample).substr(0, cut1));
        checker.Check(std::string_view(sample).substr(cut1));
        checker.Finish();
        ASSERT_EQ(checker.valid(), whole_ok) << where;
        if (!whole_ok) {
          EXPECT_EQ(checker.bad_offset(), whole_bad) << where;
        }
      }
    }
  }
}

}  // namespace
}  // namespace talvok::cli
