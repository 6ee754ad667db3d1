// What the Calc functions answer for a cell, without LibreOffice: which
// doubles name a whole number of fen, texts read as talvok-cli --clean reads
// them, text that is not valid UTF-16, and date cells from the null date.
#include "calc/cell_answers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace {

using talvok::calc::CivilDate;
using talvok::calc::DigitsOfFen;
using talvok::calc::FenOfNumber;
using talvok::calc::kMaxFen;
using talvok::calc::UpperDateOfSerial;
using talvok::calc::UpperDateOfText;
using talvok::calc::UpperOfNumber;
using talvok::calc::UpperOfText;
using talvok::calc::Utf8OfUtf16;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(CalcCell, NumbersNameFenOnlyWhenTheyAreWholeFen) {
  struct Case {
    double value;
    std::optional<std::uint64_t> fen;
  };
  const Case cases[] = {
      {0, 0},
      {-0.0, 0},
      {0.1, 10},
      {0.01, 1},
      {0.29, 29},  // 0.29 * 100 is 28.999999999999996
      {1.15, 115},
      {1234.56, 123456},
      {1234.5, 123450},
      {999999999999.99, kMaxFen},
      {1e12 - 1, 99'999'999'999'900},
      {1234.567, std::nullopt},
      {0.001, std::nullopt},
      {0.005, std::nullopt},
      {5e-324, std::nullopt},
      {0.1 + 0.2, 30},  // 0.30000000000000004, a unit in the last place beside 0.3
      {1234.56 * 3, 370368},
      {999999999999.99 - 0.01, kMaxFen - 1},
      {999999999999.995, std::nullopt},  // a third decimal at the 12-digit limit
      {999999999999.991, std::nullopt},
      {0.011, std::nullopt},
      {1e12, std::nullopt},  // a 13th integer digit
      {1e308, std::nullopt},
      {-0.01, std::nullopt},
      {-1, std::nullopt},
      {kInf, std::nullopt},
      {-kInf, std::nullopt},
      {kNaN, std::nullopt},
      {std::nextafter(1234.56, 2000.0), 123456},
      {std::nextafter(1234.56, 0.0), 123456},
      {1234.56 + 4 * (std::nextafter(1234.56, 2000.0) - 1234.56), 123456},
      {1234.56 + 6 * (std::nextafter(1234.56, 2000.0) - 1234.56), std::nullopt},
      {1e-300, std::nullopt},  // not zero: only zero is zero fen
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FenOfNumber(c.value), c.fen) << c.value;
  }
}

// Every amount typed with two decimals, read as a cell reads it (strtod,
// the nearest double), names its own fen: a sweep of small amounts and a
// sample across every magnitude up to 12 integer digits.
TEST(CalcCell, EveryTypedAmountNamesItsOwnFen) {
  auto check = [](std::uint64_t fen) {
    const std::string digits = DigitsOfFen(fen);
    ASSERT_EQ(FenOfNumber(std::strtod(digits.c_str(), nullptr)), fen) << digits;
  };
  for (std::uint64_t fen = 0; fen <= 200'000; ++fen) check(fen);
  std::uint64_t x = 88172645463325252u;  // xorshift64
  for (int i = 0; i < 200'000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    check(x % (kMaxFen + 1) >> (x % 40));
  }
  check(kMaxFen);
}

TEST(CalcCell, NumberCellsGiveTheDefaultWriting) {
  EXPECT_EQ(UpperOfNumber(1234.56), "壹仟贰佰叁拾肆元伍角陆分");
  EXPECT_EQ(UpperOfNumber(0.1), "零元壹角整");
  EXPECT_EQ(UpperOfNumber(-0.0), "零元整");
  EXPECT_EQ(UpperOfNumber(100000), "壹拾万元整");
  EXPECT_EQ(UpperOfNumber(1234.567), std::nullopt);
  EXPECT_EQ(UpperOfNumber(kNaN), std::nullopt);
}

TEST(CalcCell, TextCellsAreReadAsPastedAmounts) {
  struct Case {
    std::u16string text;
    std::optional<std::string> upper;
  };
  const Case cases[] = {
      {u"1234.56", "壹仟贰佰叁拾肆元伍角陆分"},
      {u"¥1,234.50", "壹仟贰佰叁拾肆元伍角整"},
      {u"￥1,234,567.89\n", "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分"},
      {u" 12 345.6", "壹万贰仟叁佰肆拾伍元陆角整"},
      {u"12．5", "壹拾贰元伍角整"},
      {u"", ""},
      {u"1234,50", std::nullopt},  // a decimal comma
      {u"-1.5", std::nullopt},
      {u"1234.567", std::nullopt},
      {u"1234567890123", std::nullopt},
      {u"abc", std::nullopt},
      {u".", std::nullopt},
      {u"１２", std::nullopt},  // full-width digits
      {std::u16string(1, u'\xD800') + u"1", std::nullopt},
      {u"1" + std::u16string(1, u'\xDC00'), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpperOfText(c.text), c.upper) << Utf8OfUtf16(c.text).value_or("(not UTF-16)");
  }
  // A megabyte of text is read through, and refused.
  EXPECT_EQ(UpperOfText(std::u16string(1 << 20, u'1')), std::nullopt);
  EXPECT_EQ(UpperOfText(std::u16string(1 << 20, u'\xD800')), std::nullopt);
}

TEST(CalcCell, Utf16BecomesUtf8AndLoneSurrogatesAreRefused) {
  EXPECT_EQ(Utf8OfUtf16(u"a¥元"), "a¥元");
  EXPECT_EQ(Utf8OfUtf16(u"\U0001F600"), "\U0001F600");
  EXPECT_EQ(Utf8OfUtf16(std::u16string(1, u'\xD83D')), std::nullopt);
  EXPECT_EQ(Utf8OfUtf16(std::u16string{u'\xDE00', u'\xD83D'}), std::nullopt);
}

TEST(CalcCell, DateCellsCountFromTheDocumentsNullDate) {
  const CivilDate calc_default{1899, 12, 30};
  EXPECT_EQ(UpperDateOfSerial(46037, calc_default), "贰零贰陆年零壹月壹拾伍日");  // 2026-01-15
  EXPECT_EQ(UpperDateOfSerial(46037.75, calc_default), "贰零贰陆年零壹月壹拾伍日");
  EXPECT_EQ(UpperDateOfSerial(46315, calc_default), "贰零贰陆年零壹拾月零贰拾日");  // 2026-10-20
  EXPECT_EQ(UpperDateOfSerial(44575, {1904, 1, 1}), "贰零贰陆年零壹月壹拾伍日");    // 1904 system
  EXPECT_EQ(UpperDateOfSerial(-1, calc_default), "壹捌玖玖年壹拾贰月贰拾玖日");
  EXPECT_EQ(UpperDateOfSerial(-693959, calc_default), std::nullopt);  // before year 1000
  EXPECT_EQ(UpperDateOfSerial(1e308, calc_default), std::nullopt);
  EXPECT_EQ(UpperDateOfSerial(kNaN, calc_default), std::nullopt);
  EXPECT_EQ(UpperDateOfSerial(-kInf, calc_default), std::nullopt);
}

TEST(CalcCell, DateTextsAreReadAsTalvokCliDateReadsThem) {
  EXPECT_EQ(UpperDateOfText(u"2026-01-15"), "贰零贰陆年零壹月壹拾伍日");
  EXPECT_EQ(UpperDateOfText(u"2026年1月15日"), "贰零贰陆年零壹月壹拾伍日");
  EXPECT_EQ(UpperDateOfText(u"20260115"), "贰零贰陆年零壹月壹拾伍日");
  EXPECT_EQ(UpperDateOfText(u"2026-02-29"), std::nullopt);
  EXPECT_EQ(UpperDateOfText(u""), "");
  EXPECT_EQ(UpperDateOfText(std::u16string(1, u'\xD800')), std::nullopt);
}

}  // namespace
