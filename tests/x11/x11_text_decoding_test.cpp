// A selection's bytes decoded by the encoding its target or type names, with
// no X server: what each owner may hand over, malformed bytes included.

#include "x11/x11_text_decoding.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_text.h"

namespace talvok::x11 {
namespace {

using test::Escaped;

struct DecodeCase {
  TextEncoding encoding;
  std::string bytes;
  bool decodes;
  std::string utf8;  // when it decodes
};

TEST(DecodeSelectionText, Table) {
  using E = TextEncoding;
  const DecodeCase cases[] = {
      // UTF-8 by name is taken as it comes, even where it is not UTF-8.
      {E::kUtf8, "1234.56", true, "1234.56"},
      {E::kUtf8, "壹元整", true, "壹元整"},
      {E::kUtf8, "\xff\xc3", true, "\xff\xc3"},
      {E::kUtf8, std::string("1\0002", 3), true, std::string("1\0002", 3)},
      {E::kUtf8, "", true, ""},
      // text/plain: UTF-8 where it is strict UTF-8, else every byte Latin-1.
      {E::kUtf8ElseLatin1, "壹元整", true, "壹元整"},
      {E::kUtf8ElseLatin1, "caf\xc3\xa9", true, "café"},
      {E::kUtf8ElseLatin1, "caf\xe9", true, "café"},
      {E::kUtf8ElseLatin1, "\xf0\x9f\x98\x80", true, "\xf0\x9f\x98\x80"},
      {E::kUtf8ElseLatin1, "a\xc3", true, "a\xc3\x83"},                        // cut short
      {E::kUtf8ElseLatin1, "\xc0\xaf", true, "\xc3\x80\xc2\xaf"},              // overlong
      {E::kUtf8ElseLatin1, "\xed\xa0\x80", true, "\xc3\xad\xc2\xa0\xc2\x80"},  // surrogate
      {E::kUtf8ElseLatin1, "\xf4\x90\x80\x80", true, "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"},
      {E::kUtf8ElseLatin1, "\x80", true, "\xc2\x80"},  // stray continuation byte
      // STRING: Latin-1, every byte a character.
      {E::kLatin1, "12.5", true, "12.5"},
      {E::kLatin1, "caf\xe9", true, "café"},
      {E::kLatin1, "\x80\xa0\xff", true, "\xc2\x80\xc2\xa0\xc3\xbf"},
      {E::kLatin1, "\xc3\xa9", true, "\xc3\x83\xc2\xa9"},  // UTF-8 bytes read as Latin-1
      {E::kLatin1, std::string("1\0002", 3), true, std::string("1\0002", 3)},
      // COMPOUND_TEXT: ASCII and Latin-1 from the start.
      {E::kCompoundText, "1234.56", true, "1234.56"},
      {E::kCompoundText, "caf\xe9", true, "café"},
      {E::kCompoundText, "a\tb\nc", true, "a\tb\nc"},
      {E::kCompoundText, "", true, ""},
      // GB 2312 designated to the right half (8-bit) or the left (7-bit), and
      // back; 壹 is D2 BC, 元 D4 AA, the ideographic space A1 A1.
      {E::kCompoundText, "\x1b$)A\xd2\xbc\xd4\xaa", true, "壹元"},
      {E::kCompoundText,
       "1\x1b$)A\xd2\xbc"
       "2",
       true, "1壹2"},
      {E::kCompoundText, "\x1b$(AR<\x1b(B1", true, "壹1"},
      {E::kCompoundText, "\x1b$)A\xa1\xa1\x1b-A\xe9", true, "\u3000é"},
      // UTF-8 segments, ended or running to the end.
      {E::kCompoundText, "\x1b%G壹元\x1b%@1", true, "壹元1"},
      {E::kCompoundText, "a\x1b%G整", true, "a整"},
      // Refused: what this reader does not know, and malformed bytes.
      {E::kCompoundText, "\x1b$(B!!", false, ""},  // JIS X 0208
      {E::kCompoundText, "\x1b", false, ""},       // an escape cut short
      {E::kCompoundText, "a\x01", false, ""},      // a control
      {E::kCompoundText, "a\x7f", false, ""},      // DEL
      {E::kCompoundText,
       "\x9b"
       "2]",
       false, ""},                                            // C1: a direction change
      {E::kCompoundText, "\x1b$)A\xd2", false, ""},           // half a character
      {E::kCompoundText, "\x1b$)A\xd2<", false, ""},          // halves from both sides
      {E::kCompoundText, "\x1b$)A\xaa\xa1", false, ""},       // no character there
      {E::kCompoundText, "\x1b%G\xff\x1b%@", false, ""},      // a UTF-8 segment that is not
      {E::kCompoundText, "\x1b%G\xe5\xa3\x1b%@", false, ""},  // a character cut by the end
  };
  for (const DecodeCase& c : cases) {
    std::string utf8 = "left over";
    const bool decodes = DecodeSelectionText(c.bytes, c.encoding, utf8);
    EXPECT_EQ(decodes, c.decodes) << "bytes: " << Escaped(c.bytes);
    if (c.decodes && decodes) {
      EXPECT_EQ(utf8, c.utf8) << "bytes: " << Escaped(c.bytes) << " gave " << Escaped(utf8);
    }
  }
}

// DecodeCompoundText is what the COMPOUND_TEXT case runs; the text it gives
// replaces what was there.
TEST(DecodeCompoundText, ReplacesTheText) {
  std::string utf8 = "old";
  ASSERT_TRUE(DecodeCompoundText("\x1b$)A\xd2\xbc", utf8));
  EXPECT_EQ(utf8, "壹");
}

}  // namespace
}  // namespace talvok::x11
