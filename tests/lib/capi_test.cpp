// The C interface as a program sees it (include/talvok/talvok.h, linked
// against libtalvok.so): statuses, faults and their places in bytes and in
// characters, buffers too small, text that is not UTF-8, and the reasons.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/amount_rules.h"
#include "core/pair_check.h"
#include "talvok/talvok.h"
#include "tests/support/test_text.h"

namespace {

// Keeps the returned status beside the result, which repeats it, so that a test can hold one
// against the other.
struct Call {
  talvok_status status;
  std::string out;
  talvok_result result;
};

// The reason as text, or "?" when the library will not give one, so that a failure shows up in the
// caller's comparison. On success the length must leave out the final NUL.
std::string Describe(const talvok_result& r, talvok_language language) {
  char text[TALVOK_MAX_RESULT];
  size_t length = 0;
  if (talvok_describe(&r, language, text, sizeof text, &length) != TALVOK_OK) return "?";
  EXPECT_EQ(std::strlen(text), length);
  return std::string(text, length);
}

Call Convert(const std::string& text, unsigned options = 0) {
  Call c;
  char out[TALVOK_MAX_RESULT];
  c.status = talvok_convert(text.data(), text.size(), options, out, sizeof out, &c.result);
  // Reads up to the NUL, so this relies on the library ending the buffer for refusals as well as
  // for successes.
  c.out = out;
  return c;
}

TEST(CApi, ConvertsAndRefusesAmounts) {
  struct Case {
    std::string amount;
    talvok_status status;
    std::string upper;
    talvok_fault fault;
    size_t byte, character;  // the place, when placed
    int placed;
    std::string english, chinese;
  };
  // Places in the table count from 0, while the Chinese reason counts from 1: the second point of
  // 1.2.3 stands at 3 and is named 第4个字. The empty amount has no character to point at, so it is
  // not placed and its reason names none. The 40 digits before \xC0 are already too many, yet the
  // encoding is the fault reported.
  const Case cases[] = {
      {"1234.56", TALVOK_OK, "壹仟贰佰叁拾肆元伍角陆分", TALVOK_FAULT_NONE, 0, 0, 0, "", ""},
      {"12.", TALVOK_OK, "壹拾贰元整", TALVOK_FAULT_NONE, 0, 0, 0, "", ""},
      {".5", TALVOK_OK, "零元伍角整", TALVOK_FAULT_NONE, 0, 0, 0, "", ""},
      {"999999999999.99", TALVOK_OK, "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分",
       TALVOK_FAULT_NONE, 0, 0, 0, "", ""},
      {".", TALVOK_REFUSED, "", TALVOK_FAULT_AMOUNT_NO_DIGIT, 0, 0, 1, "no digit in the amount",
       "第1个字「.」：金额中没有数字"},
      {"", TALVOK_REFUSED, "", TALVOK_FAULT_AMOUNT_NO_DIGIT, 0, 0, 0, "no digit in the amount",
       "金额中没有数字"},
      {"1.2.3", TALVOK_REFUSED, "", TALVOK_FAULT_AMOUNT_SECOND_POINT, 3, 3, 1, "a second point",
       "第4个字「.」：第二个小数点"},
      {"1234567890123", TALVOK_REFUSED, "", TALVOK_FAULT_AMOUNT_TOO_MANY_INTEGER_DIGITS, 12, 12, 1,
       "more than 12 digits before the point", "第13个字「3」：小数点前超过 12 位数字"},
      {"1.234", TALVOK_REFUSED, "", TALVOK_FAULT_AMOUNT_TOO_MANY_FRACTION_DIGITS, 4, 4, 1,
       "more than 2 digits after the point", "第5个字「4」：小数点后超过 2 位数字"},
      // Places in bytes and in characters part after a character of 3 bytes
      // (the amount is refused at it) and of 4 bytes (in the long path).
      {"1２", TALVOK_REFUSED, "", TALVOK_FAULT_AMOUNT_BAD_CHARACTER, 1, 1, 1,
       "a character other than a digit or a point", "第2个字「２」：「２」不是数字或小数点"},
      // Not UTF-8: its own fault at the first bad byte, wherever it stands.
      {"12\xFF", TALVOK_REFUSED, "", TALVOK_FAULT_INVALID_UTF8, 2, 2, 1, "not valid UTF-8",
       "第3个字节：不是有效的 UTF-8 编码"},
      {"x\xE5\xA3", TALVOK_REFUSED, "", TALVOK_FAULT_INVALID_UTF8, 1, 1, 1, "not valid UTF-8",
       "第2个字节：不是有效的 UTF-8 编码"},
      {std::string(40, '1') + "\xC0", TALVOK_REFUSED, "", TALVOK_FAULT_INVALID_UTF8, 40, 40, 1,
       "not valid UTF-8", "第41个字节：不是有效的 UTF-8 编码"},
  };
  for (const Case& c : cases) {
    const Call got = Convert(c.amount);
    EXPECT_EQ(got.status, c.status) << c.amount;
    EXPECT_EQ(got.result.status, c.status) << c.amount;
    EXPECT_EQ(got.out, c.upper) << c.amount;
    EXPECT_EQ(got.result.fault, c.fault) << c.amount;
    EXPECT_EQ(got.result.placed, c.placed) << c.amount;
    if (c.status == TALVOK_OK) {
      // The length counts bytes without the NUL, three for each of these characters.
      EXPECT_EQ(got.result.length, c.upper.size()) << c.amount;
      continue;
    }
    // The place is compared only where the table says there is one.
    if (c.placed) {
      EXPECT_EQ(got.result.byte, c.byte) << c.amount;
      EXPECT_EQ(got.result.character, c.character) << c.amount;
    }
    EXPECT_EQ(Describe(got.result, TALVOK_ENGLISH), c.english) << c.amount;
    EXPECT_EQ(Describe(got.result, TALVOK_CHINESE), c.chinese) << c.amount;
    // talvok_check_amount finds the same.
    talvok_result checked;
    // Takes no output buffer; it must reach the same status, fault and byte as the conversion did.
    EXPECT_EQ(talvok_check_amount(c.amount.data(), c.amount.size(), &checked), c.status);
    EXPECT_EQ(checked.fault, c.fault) << c.amount;
    EXPECT_EQ(checked.byte, got.result.byte) << c.amount;
  }
}

TEST(CApi, PlacesCountBytesAndCharactersApart) {
  // 𠀀 is four bytes, one character (two UTF-16 units); 壹 three bytes.
  talvok_result r;
  char out[TALVOK_MAX_RESULT];
  // 壹 fills bytes 0 to 2, so the foreign character starts at byte 3 but is character 1.
  const std::string upper = "壹𠀀元整";
  EXPECT_EQ(talvok_read_upper(upper.data(), upper.size(), 0, out, sizeof out, &r), TALVOK_REFUSED);
  EXPECT_EQ(r.fault, TALVOK_FAULT_UPPER_BAD_CHARACTER);
  EXPECT_EQ(r.byte, 3u);
  EXPECT_EQ(r.character, 1u);
  // Leading blanks are skipped by the reading but counted in the place: two blanks of one byte and
  // two characters of three make byte 8 and character 4.
  const std::string after = "  壹元𠀀整";
  EXPECT_EQ(talvok_read_upper(after.data(), after.size(), 0, out, sizeof out, &r), TALVOK_REFUSED);
  EXPECT_EQ(r.byte, 8u);
  EXPECT_EQ(r.character, 4u);
  EXPECT_EQ(Describe(r, TALVOK_CHINESE), "第5个字「𠀀」：「𠀀」不是大写金额用字");
  // Four bytes and three bytes come before the bad one, so it is byte 7 and character 2. Counted
  // in UTF-16 units it would be 3.
  const std::string bad = "𠀀壹\xFF";
  EXPECT_EQ(talvok_read_upper(bad.data(), bad.size(), 0, out, sizeof out, &r), TALVOK_REFUSED);
  EXPECT_EQ(r.fault, TALVOK_FAULT_INVALID_UTF8);
  EXPECT_EQ(r.byte, 7u);
  EXPECT_EQ(r.character, 2u);
}

TEST(CApi, SaysTheRoomAResultNeeds) {
  talvok_result r;
  const std::string upper = "壹仟贰佰叁拾肆元伍角陆分";
  // Filled beforehand, so the empty string found later must have been written by the call.
  char small[8] = "unset";
  EXPECT_EQ(talvok_convert("1234.56", 7, 0, small, sizeof small, &r), TALVOK_BUFFER_TOO_SMALL);
  // Twelve characters of three bytes and the NUL: 37.
  EXPECT_EQ(r.needed, upper.size() + 1);
  EXPECT_STREQ(small, "");
  // A null buffer of size 0 is a valid way to ask for the size alone.
  EXPECT_EQ(talvok_convert("1234.56", 7, 0, nullptr, 0, &r), TALVOK_BUFFER_TOO_SMALL);
  EXPECT_EQ(r.needed, upper.size() + 1);
  // Exactly the size reported, so a count that left out the NUL would fail here.
  std::vector<char> exact(r.needed);
  EXPECT_EQ(talvok_convert("1234.56", 7, 0, exact.data(), exact.size(), &r), TALVOK_OK);
  EXPECT_EQ(std::string(exact.data()), upper);

  // Every function the same way: the size needed, then done in that size.
  char iso[10];
  EXPECT_EQ(talvok_date_read("贰零贰陆年零壹月壹拾伍日", 36, 0, iso, sizeof iso, &r),
            TALVOK_BUFFER_TOO_SMALL);
  // The date is ten characters, which fill the buffer and leave no room for the NUL.
  EXPECT_EQ(r.needed, 11u);
  char clean[4];
  const std::string paste = "¥1,234";
  EXPECT_EQ(talvok_clean(paste.data(), paste.size(), clean, sizeof clean, &r),
            TALVOK_BUFFER_TOO_SMALL);
  EXPECT_EQ(r.needed, 5u);
  EXPECT_EQ(talvok_clean(paste.data(), paste.size(), clean, 5, &r), TALVOK_OK);
  EXPECT_STREQ(clean, "1234");

  // Run only to leave a refusal in r, since talvok_describe needs one to explain.
  talvok_convert(".", 1, 0, nullptr, 0, &r);
  char reason[4];
  size_t length = 0;
  EXPECT_EQ(talvok_describe(&r, TALVOK_ENGLISH, reason, sizeof reason, &length),
            TALVOK_BUFFER_TOO_SMALL);
  // When the reason does not fit, the length is the room needed with the NUL, here 22 + 1. On
  // success it leaves the NUL out, as Describe checks.
  EXPECT_EQ(length, std::strlen("no digit in the amount") + 1);
}

// Each option alone and all at once; tables_test holds every set of them to
// talvok-cli's flags.
TEST(CApi, WritesWithTheOptions) {
  struct Case {
    std::string amount;
    unsigned options;
    std::string upper;
    unsigned negative;
  };
  const unsigned all = TALVOK_WRITE_RENMINBI | TALVOK_WRITE_YUAN_ROUND |
                       TALVOK_WRITE_ZHENG_UPRIGHT | TALVOK_WRITE_TRADITIONAL |
                       TALVOK_WRITE_NEGATIVE;
  // 30000 is used for the traditional forms because both its characters change, 叁 to 參 and 万 to 萬.
  // 元 becomes 圆 only with the round option, and 圓 when both options are set. A negative zero is
  // written without its sign and not marked negative. The longest writing has 32 characters, 96
  // bytes, so TALVOK_MAX_RESULT must be at least 97.
  const Case cases[] = {
      {"12", TALVOK_WRITE_RENMINBI, "人民币壹拾贰元整", 0},
      {"12", TALVOK_WRITE_YUAN_ROUND, "壹拾贰圆整", 0},
      {"12", TALVOK_WRITE_ZHENG_UPRIGHT, "壹拾贰元正", 0},
      {"30000", TALVOK_WRITE_TRADITIONAL, "參萬元整", 0},
      {"30000", TALVOK_WRITE_TRADITIONAL | TALVOK_WRITE_YUAN_ROUND, "參萬圓整", 0},
      {"12", TALVOK_WRITE_NEGATIVE, "壹拾贰元整", 0},
      {"-12", TALVOK_WRITE_NEGATIVE, "负壹拾贰元整", TALVOK_NEGATIVE_AMOUNT},
      {"-0.00", TALVOK_WRITE_NEGATIVE, "零元整", 0},
      {"-1.5", all, "人民幣負壹圓伍角正", TALVOK_NEGATIVE_AMOUNT},
      // The longest writing there is fits a result.
      {"-999999999999.99", all, "人民幣負玖仟玖佰玖拾玖億玖仟玖佰玖拾玖萬玖仟玖佰玖拾玖圓玖角玖分",
       TALVOK_NEGATIVE_AMOUNT},
  };
  for (const Case& c : cases) {
    const Call call = Convert(c.amount, c.options);
    EXPECT_EQ(call.status, TALVOK_OK) << c.amount << " " << c.options;
    EXPECT_EQ(call.out, c.upper) << c.amount << " " << c.options;
    EXPECT_EQ(call.result.negative, c.negative) << c.amount << " " << c.options;
  }
  // A sign is taken only with TALVOK_WRITE_NEGATIVE, and never alone: it is
  // refused at its place, in talvok-cli's words.
  const Call unsigned_minus = Convert("-1", TALVOK_WRITE_RENMINBI);
  EXPECT_EQ(unsigned_minus.result.fault, TALVOK_FAULT_AMOUNT_BAD_CHARACTER);
  // Shares its fault number with the amount "." but is described in other words, so the number
  // alone does not settle the text.
  const Call lone = Convert("-", TALVOK_WRITE_NEGATIVE);
  EXPECT_EQ(lone.status, TALVOK_REFUSED);
  EXPECT_EQ(lone.result.fault, TALVOK_FAULT_AMOUNT_NO_DIGIT);
  EXPECT_EQ(lone.result.placed, 1);
  EXPECT_EQ(lone.result.character, 0u);
  EXPECT_EQ(Describe(lone.result, TALVOK_ENGLISH), "a minus sign without an amount");
  EXPECT_EQ(Describe(lone.result, TALVOK_CHINESE), "第1个字「-」：负号后没有金额");
  // Faults after a sign are counted from the text's start, sign included.
  const Call after = Convert("-1.2.3", TALVOK_WRITE_NEGATIVE);
  EXPECT_EQ(after.result.fault, TALVOK_FAULT_AMOUNT_SECOND_POINT);
  // In -1.2.3 the second point is index 4; without the sign it would be 3.
  EXPECT_EQ(after.result.character, 4u);
  EXPECT_EQ(Describe(after.result, TALVOK_CHINESE), "第5个字「.」：第二个小数点");
  // With a sign and a point but no digit, the place is the point and not the sign.
  const Call point = Convert("-.", TALVOK_WRITE_NEGATIVE);
  EXPECT_EQ(point.result.fault, TALVOK_FAULT_AMOUNT_NO_DIGIT);
  EXPECT_EQ(point.result.character, 1u);
}

TEST(CApi, RefusesOptionsItCannotDoAndBadArguments) {
  // The first bit above the five options, the highest bit, and all five known options together
  // with an unknown one: a single unknown bit refuses the whole set.
  for (const unsigned option : {0x20u, 0x80000000u, 0x3Fu}) {
    EXPECT_EQ(Convert("12", option).status, TALVOK_UNSUPPORTED_OPTION) << option;
  }
  talvok_result r;
  char out[TALVOK_MAX_RESULT];
  EXPECT_EQ(talvok_read_upper("壹元整", 9, 2, out, sizeof out, &r), TALVOK_UNSUPPORTED_OPTION);
  // The text is no date either, so this also shows that the options are judged before the text.
  EXPECT_EQ(talvok_date_read("x", 1, 4, out, sizeof out, &r), TALVOK_UNSUPPORTED_OPTION);
  // A null pointer with a length above 0 is a mistake of the caller, not a refused amount.
  EXPECT_EQ(talvok_convert(nullptr, 3, 0, out, sizeof out, &r), TALVOK_BAD_ARGUMENT);
  EXPECT_EQ(talvok_check(nullptr, 1, "x", 1, 0, out, sizeof out, &r), TALVOK_BAD_ARGUMENT);
  // No text at all is the empty text; no result is allowed.
  EXPECT_EQ(talvok_convert(nullptr, 0, 0, out, sizeof out, nullptr), TALVOK_REFUSED);
  // Leaves a success in r: there is no fault to describe, so asking for a reason is a bad
  // argument.
  talvok_convert("12", 2, 0, out, sizeof out, &r);
  EXPECT_EQ(talvok_describe(&r, TALVOK_ENGLISH, out, sizeof out, nullptr), TALVOK_BAD_ARGUMENT);
  EXPECT_EQ(talvok_describe(nullptr, TALVOK_ENGLISH, out, sizeof out, nullptr),
            TALVOK_BAD_ARGUMENT);
}

TEST(CApi, ReadsUppercaseBackAsTalvokCliPrintsIt) {
  struct Case {
    std::string text;
    unsigned options;
    talvok_status status;
    std::string digits;
    talvok_fault fault;
    std::string english;
  };
  // Amounts come back without trailing zeros, so 伍角 reads as 1.5 and not 1.50. The same wording
  // can pass or fail by option: 负 is read normally and refused by the strict reading, while 负
  // before zero is refused even without it. The hundred blanks show that text after the end is
  // found however far away it stands.
  const Case cases[] = {
      {"壹仟贰佰叁拾肆元伍角陆分", 0, TALVOK_OK, "1234.56", TALVOK_FAULT_NONE, ""},
      {"　人民币：壹元伍角", 0, TALVOK_OK, "1.5", TALVOK_FAULT_NONE, ""},
      {"零元零伍分", 0, TALVOK_OK, "0.05", TALVOK_FAULT_NONE, ""},
      {"壹圆整", TALVOK_READ_STRICT, TALVOK_REFUSED, "", TALVOK_FAULT_UPPER_YUAN_VARIANT,
       "圆 where 元 is written"},
      {"壹元零零伍分", 0, TALVOK_REFUSED, "", TALVOK_FAULT_UPPER_DOUBLE_ZERO, "two 零 in a row"},
      {"   ", 0, TALVOK_REFUSED, "", TALVOK_FAULT_UPPER_EMPTY, "no amount"},
      {"壹元整" + std::string(100, ' ') + "x", 0, TALVOK_REFUSED, "",
       TALVOK_FAULT_UPPER_TEXT_AFTER_AMOUNT, "text after the end of the amount"},
      {"人民币负壹元伍角", 0, TALVOK_OK, "-1.5", TALVOK_FAULT_NONE, ""},
      {"負玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分", 0, TALVOK_OK,
       "-999999999999.99", TALVOK_FAULT_NONE, ""},
      {"负零元整", 0, TALVOK_REFUSED, "", TALVOK_FAULT_UPPER_NEGATIVE_ZERO,
       "负 before a zero amount"},
      {"负壹元整", TALVOK_READ_STRICT, TALVOK_REFUSED, "", TALVOK_FAULT_UPPER_NEGATIVE_WRITTEN,
       "负 before the amount"},
  };
  for (const Case& c : cases) {
    talvok_result r;
    char out[TALVOK_MAX_RESULT];
    EXPECT_EQ(talvok_read_upper(c.text.data(), c.text.size(), c.options, out, sizeof out, &r),
              c.status)
        << c.text;
    EXPECT_EQ(std::string(out), c.digits) << c.text;
    EXPECT_EQ(r.fault, c.fault) << c.text;
    // The mark is expected only with digits that start with '-'. A refused text has no digits, so
    // it must carry no mark even when 负 leads it.
    EXPECT_EQ(r.negative, c.digits[0] == '-' ? TALVOK_NEGATIVE_UPPER : 0u) << c.text;
    if (c.status != TALVOK_OK) {
      EXPECT_EQ(Describe(r, TALVOK_ENGLISH), c.english) << c.text;
    }
  }
}

TEST(CApi, ChecksPairsAsTalvokCliDoes) {
  struct Case {
    std::string amount, upper;
    talvok_status status;
    std::string answer;
    talvok_side side;
    talvok_fault fault;
  };
  // Unlike conversion and reading, a refused check still writes an answer. It prints places from
  // 1, so byte 6 is named byte 7, and 壹元 is faulted at character 3, one past its end, where 整 is
  // due. Amounts in a mismatch have two decimals, 1.50 and not 1.5. An empty amount and a lone '-'
  // both give "no amount" without a place.
  const Case cases[] = {
      {"1234.5", "壹仟贰佰叁拾肆元伍角", TALVOK_OK, "ok", TALVOK_SIDE_NONE, TALVOK_FAULT_NONE},
      {"1234.56", "壹仟贰佰叁拾肆元伍角", TALVOK_MISMATCH,
       "mismatch: uppercase reads 1234.50, amount is 1234.56", TALVOK_SIDE_NONE, TALVOK_FAULT_NONE},
      {"1.2.3", "壹元整", TALVOK_REFUSED, "invalid: amount, character 4: a second point",
       TALVOK_SIDE_AMOUNT, TALVOK_FAULT_AMOUNT_SECOND_POINT},
      {".", "零元整", TALVOK_REFUSED, "invalid: amount, character 1: no digit in the amount",
       TALVOK_SIDE_AMOUNT, TALVOK_FAULT_AMOUNT_NO_DIGIT},
      {"", "零元整", TALVOK_REFUSED, "invalid: amount: no amount", TALVOK_SIDE_AMOUNT,
       TALVOK_FAULT_AMOUNT_NO_DIGIT},
      {"1", "壹元\xFF", TALVOK_REFUSED, "invalid: uppercase, byte 7: not valid UTF-8",
       TALVOK_SIDE_UPPERCASE, TALVOK_FAULT_INVALID_UTF8},
      {"1", "壹元", TALVOK_REFUSED, "invalid: uppercase, character 3: 整 missing after 元",
       TALVOK_SIDE_UPPERCASE, TALVOK_FAULT_UPPER_MISSING_ZHENG},
      {"-1.5", "负壹元伍角整", TALVOK_OK, "ok", TALVOK_SIDE_NONE, TALVOK_FAULT_NONE},
      {"-0", "零元整", TALVOK_OK, "ok", TALVOK_SIDE_NONE, TALVOK_FAULT_NONE},
      {"1.5", "负壹元伍角整", TALVOK_MISMATCH, "mismatch: uppercase reads -1.50, amount is 1.50",
       TALVOK_SIDE_NONE, TALVOK_FAULT_NONE},
      {"-", "零元整", TALVOK_REFUSED, "invalid: amount: no amount", TALVOK_SIDE_AMOUNT,
       TALVOK_FAULT_AMOUNT_NO_DIGIT},
      {"-1.2.3", "壹元整", TALVOK_REFUSED, "invalid: amount, character 5: a second point",
       TALVOK_SIDE_AMOUNT, TALVOK_FAULT_AMOUNT_SECOND_POINT},
      {"0", "负零元整", TALVOK_REFUSED, "invalid: uppercase, character 1: 负 before a zero amount",
       TALVOK_SIDE_UPPERCASE, TALVOK_FAULT_UPPER_NEGATIVE_ZERO},
  };
  for (const Case& c : cases) {
    talvok_result r;
    char out[TALVOK_MAX_RESULT];
    EXPECT_EQ(talvok_check(c.amount.data(), c.amount.size(), c.upper.data(), c.upper.size(), 0, out,
                           sizeof out, &r),
              c.status)
        << c.amount;
    EXPECT_EQ(std::string(out), c.answer) << c.amount;
    // The side tells which text was refused. A mismatch has none, since both texts could be read.
    EXPECT_EQ(r.side, c.side) << c.amount;
    EXPECT_EQ(r.fault, c.fault) << c.amount;
  }
  talvok_result r;
  char out[TALVOK_MAX_RESULT];
  // The lengths are bytes: ten characters of three make 30.
  talvok_check("1234.56", 7, "壹仟贰佰叁拾肆元伍角", 30, 0, out, sizeof out, &r);
  // Both values are whole 分, so 1234.56 is 123456 and the uppercase, which reads 1234.50, is
  // 123450.
  EXPECT_EQ(r.amount_fen, 123456u);
  EXPECT_EQ(r.upper_fen, 123450u);
  EXPECT_EQ(r.negative, 0u);
  // The signs beside the magnitudes.
  talvok_check("-1234.56", 8, "負壹仟贰佰叁拾肆元伍角", 33, 0, out, sizeof out, &r);
  EXPECT_EQ(r.amount_fen, 123456u);
  EXPECT_EQ(r.upper_fen, 123450u);
  // The two signs are separate bits and the values stay positive, so a caller has to combine them
  // to get the signed amounts.
  EXPECT_EQ(r.negative, TALVOK_NEGATIVE_AMOUNT | TALVOK_NEGATIVE_UPPER);
  talvok_check("-0", 2, "壹元整", 9, 0, out, sizeof out, &r);
  // The amount is zero, so its '-' sets no bit, although the pair does not match.
  EXPECT_EQ(r.negative, 0u);
}

TEST(CApi, WritesAndReadsChequeDates) {
  talvok_result r;
  char out[TALVOK_MAX_RESULT];
  EXPECT_EQ(talvok_date_to_upper("2026/1/15", 9, out, sizeof out, &r), TALVOK_OK);
  EXPECT_STREQ(out, "贰零贰陆年零壹月壹拾伍日");
  // The date is also given in padded form, whatever form was typed.
  EXPECT_STREQ(r.iso_date, "2026-01-15");
  EXPECT_EQ(talvok_date_to_upper("2026-02-29", 10, out, sizeof out, &r), TALVOK_REFUSED);
  EXPECT_EQ(r.fault, TALVOK_FAULT_DATE_NO_LEAP_DAY);
  // The day as a whole does not exist, so no single character is at fault and the reason names
  // none.
  EXPECT_EQ(r.placed, 0);
  // Filled although the date was refused: its parts could be read, only the calendar says no.
  EXPECT_STREQ(r.iso_date, "2026-02-29");
  EXPECT_EQ(Describe(r, TALVOK_ENGLISH), "2026 has no 29 February");
  EXPECT_EQ(Describe(r, TALVOK_CHINESE), "2026年没有2月29日");
  EXPECT_EQ(talvok_date_to_upper("2026-12/17", 10, out, sizeof out, &r), TALVOK_REFUSED);
  EXPECT_EQ(r.fault, TALVOK_FAULT_DATE_MIXED_SEPARATORS);
  // The second separator is blamed, at index 7, because it differs from the first.
  EXPECT_EQ(r.byte, 7u);
  EXPECT_EQ(Describe(r, TALVOK_CHINESE), "第8个字「/」：前后分隔符不同");

  // Lacks the 零 before 壹月. The normal reading accepts that, the strict one does not.
  const std::string upper = "贰零贰陆年壹月壹拾伍日";
  EXPECT_EQ(talvok_date_read(upper.data(), upper.size(), 0, out, sizeof out, &r), TALVOK_OK);
  EXPECT_STREQ(out, "2026-01-15");
  EXPECT_EQ(talvok_date_read(upper.data(), upper.size(), TALVOK_READ_STRICT, out, sizeof out, &r),
            TALVOK_REFUSED);
  EXPECT_EQ(r.fault, TALVOK_FAULT_DATE_ZERO_LEFT_OUT);
  // The place is where 零 was due, after the five characters and 15 bytes of the year.
  EXPECT_EQ(r.character, 5u);
  EXPECT_EQ(r.byte, 15u);
}

TEST(CApi, CleansAPasteAsCoreDoes) {
  // None of these may be refused, not even the empty paste or one with foreign characters:
  // cleaning decides only what is taken out, and judging the amount is left to the other
  // functions.
  const char* const pastes[] = {"¥1,234.50\r\n", "12 345．6", "1234,50", "￥1，000", " \r\n12\r\n ",
                                "¥¥1",           "1,2345",    "x¥1",     "𠀀,123",   ""};
  for (const char* paste : pastes) {
    char out[TALVOK_MAX_RESULT];
    talvok_result r;
    // Stops at a failure, before the output is read.
    ASSERT_EQ(talvok_clean(paste, std::strlen(paste), out, sizeof out, &r), TALVOK_OK) << paste;
    // The expectation comes from core itself, so this test holds the library to core's cleaning
    // and does not fix what that cleaning should be.
    const std::u16string want = talvok::CleanPastedAmount(talvok::test::U16(paste));
    EXPECT_EQ(std::string(out), talvok::test::U8(want)) << paste;
  }
}

TEST(CApi, NamesItsRelease) { EXPECT_STREQ(talvok_version(), TALVOK_TEST_RELEASE); }

}  // namespace
