#include "core/upper_conversion.h"

#include <cstdint>
#include <cstring>

#include "core/amount_rules.h"
#include "core/amount_scan.h"

namespace talvok {

namespace {

// The words in WordTable order, as constants the tables below are built from.
constexpr char16_t kWords[kWordCount] = {
    u'\u96F6', u'\u58F9', u'\u8D30', u'\u53C1', u'\u8086',  // 零壹贰叁肆
    u'\u4F0D', u'\u9646', u'\u67D2', u'\u634C', u'\u7396',  // 伍陆柒捌玖
    u'\u62FE', u'\u4F70', u'\u4EDF',                        // 拾佰仟
    u'\u5143', u'\u89D2', u'\u5206', u'\u6574',             // 元角分整
    u'\u4E07', u'\u4EBF',                                   // 万亿
};

enum Word : int {
  kZero = 0,
  kShi = 10,
  kBai = 11,
  kQian = 12,
  kYuan = 13,
  kJiao = 14,
  kFen = 15,
  kZheng = 16,
  kWan = 17,
  kYi = 18
};

// Up to four words, copied out with one 8-byte move whatever their number,
// and only `length` of them kept: the units past them are overwritten by the
// next words or left unused. The longest text is 32 units, so a move that
// starts before its end stays inside the buffer.
static_assert(kMaxUpperLength >= 32 + 3, "room for a four-unit move at the end");
struct Words {
  char16_t unit[4] = {};
  std::uint8_t length = 0;

  constexpr void Add(Word word) { unit[length++] = kWords[word]; }
  constexpr void AddDigit(int digit) { unit[length++] = kWords[digit]; }
};

char16_t* Put(char16_t* w, const Words& words) {
  std::memcpy(w, words.unit, sizeof words.unit);
  return w + words.length;
}

// The words of two adjacent digits of one group of four, for every pair of
// digit values 00..99, at places 仟佰 (high half) or 拾 and the unit place
// (low half). A zero high digit before a non-zero low one says 零; a zero low
// digit says nothing. `zero_before` is for a low half whose hundreds digit is
// 0: a non-zero tens digit then says 零 first as well, and since a group's
// own leading zeros say 零 just the same, nothing else of the group matters.
struct PairTable {
  Words pair[100];
};

constexpr PairTable MakePairTable(bool high_half, bool zero_before) {
  PairTable table;
  for (int hi = 0; hi <= 9; ++hi) {
    for (int lo = 0; lo <= 9; ++lo) {
      Words& words = table.pair[hi * 10 + lo];
      if (hi != 0) {
        if (zero_before) words.Add(kZero);
        words.AddDigit(hi);
        words.Add(high_half ? kQian : kShi);
      }
      if (lo != 0) {
        if (hi == 0) words.Add(kZero);
        words.AddDigit(lo);
        if (high_half) words.Add(kBai);
      }
    }
  }
  return table;
}

// The high half never gets `zero_before`: with its 零 it could make five
// words. Only an all-zero group before can ask for that 零, and the caller
// writes it.
constexpr PairTable kHighPairs = MakePairTable(true, false);
// Indexed by "the hundreds digit is 0".
constexpr PairTable kLowPairs[2] = {MakePairTable(false, false), MakePairTable(false, true)};

// The words after 元 for every fraction 00..99 (a missing digit reads as 0):
// 整 closes every amount without 分, and a zero 角 before 分 says 零.
constexpr PairTable MakeFractionTable() {
  PairTable table;
  for (int jiao = 0; jiao <= 9; ++jiao) {
    for (int fen = 0; fen <= 9; ++fen) {
      Words& words = table.pair[jiao * 10 + fen];
      if (jiao != 0) {
        words.AddDigit(jiao);
        words.Add(kJiao);
      } else if (fen != 0) {
        words.Add(kZero);
      }
      if (fen != 0) {
        words.AddDigit(fen);
        words.Add(kFen);
      } else {
        words.Add(kZheng);
      }
    }
  }
  return table;
}

constexpr PairTable kFractions = MakeFractionTable();

// Section unit closing a non-empty group, by how many groups follow it.
constexpr char16_t kSectionUnit[3] = {0, kWords[kWan], kWords[kYi]};

// 0..9 for an ASCII digit; anything else gives more than 9.
constexpr unsigned DigitValue(char16_t c) { return static_cast<unsigned>(c) - u'0'; }

}  // namespace

const char16_t WordTable[kWordCount][4] = {
    {kWords[0]},  {kWords[1]},  {kWords[2]},  {kWords[3]},  {kWords[4]},
    {kWords[5]},  {kWords[6]},  {kWords[7]},  {kWords[8]},  {kWords[9]},
    {kWords[10]}, {kWords[11]}, {kWords[12]}, {kWords[13]}, {kWords[14]},
    {kWords[15]}, {kWords[16]}, {kWords[17]}, {kWords[18]},
};

// Checks the text while it converts it, so that a caller that has checked it
// already pays little for the second check: the point is looked for only
// where it may be, and each digit is range-checked where it is read anyway.
std::size_t ConvertAmountToUpper(std::u16string_view text,
                                 char16_t (&out)[kMaxUpperLength]) noexcept {
  const std::size_t size = text.size();
  if (size == 0 || size > kMaxIntegerDigits + 1 + kMaxFractionDigits) return 0;
  const char16_t* const s = text.data();

  // A point anywhere else is refused among the integer digits below.
  const std::size_t point = detail::FindPointNearEnd(s, size);
  if (point > kMaxIntegerDigits) return 0;
  const unsigned jiao = point + 1 < size ? DigitValue(s[point + 1]) : 0;
  const unsigned fen = point + 2 < size ? DigitValue(s[point + 2]) : 0;
  if (jiao > 9 || fen > 9) return 0;

  // Leading zeros say nothing.
  std::size_t i = 0;
  while (i < point && s[i] == u'0') ++i;

  // The integer digits, from the highest down, in groups of four counted
  // from the right. Zeros below the last non-zero digit of a group say
  // nothing; any other run of zeros says one 零 before the next non-zero
  // digit, even when the run spans an all-zero group. A group with no
  // non-zero digit has no section unit either.
  char16_t* w = out;
  std::size_t left = point - i;  // digits not yet read
  if (left == 0) {
    *w++ = kWords[kZero];
  } else if (const std::size_t first = (left - 1) % 4 + 1; first < 4) {
    // A short first group starts with a non-zero digit, so nothing before it
    // says 零. Its odd digit (hundreds or units) is written alone, the two
    // below the hundreds as a low half with no zero before.
    left -= first;
    if (first % 2 == 1) {
      const unsigned d = DigitValue(s[i++]);
      if (d > 9) return 0;
      *w++ = kWords[d];
      if (first == 3) *w++ = kWords[kBai];
    }
    if (first >= 2) {
      const unsigned hi = DigitValue(s[i]);
      const unsigned lo = DigitValue(s[i + 1]);
      if (hi > 9 || lo > 9) return 0;
      i += 2;
      w = Put(w, kLowPairs[0].pair[hi * 10 + lo]);
    }
    if (left > 0) *w++ = kSectionUnit[left / 4];
  }
  // Full groups. An all-zero group writes nothing; the 零 for it comes with
  // the next non-zero digit, from the tables unless that digit is a group's
  // first.
  bool zero_group = false;
  while (left > 0) {
    const unsigned d3 = DigitValue(s[i]);
    const unsigned d2 = DigitValue(s[i + 1]);
    const unsigned d1 = DigitValue(s[i + 2]);
    const unsigned d0 = DigitValue(s[i + 3]);
    if (d3 > 9 || d2 > 9 || d1 > 9 || d0 > 9) return 0;
    i += 4;
    left -= 4;
    char16_t* const group_start = w;
    *w = kWords[kZero];
    w += zero_group && d3 != 0;
    w = Put(w, kHighPairs.pair[d3 * 10 + d2]);
    w = Put(w, kLowPairs[d2 == 0].pair[d1 * 10 + d0]);
    zero_group = w == group_start;
    if (!zero_group && left > 0) *w++ = kSectionUnit[left / 4];
  }
  *w++ = kWords[kYuan];
  w = Put(w, kFractions.pair[jiao * 10 + fen]);
  return static_cast<std::size_t>(w - out);
}

std::u16string ConvertAmountToUpper(std::u16string_view text) {
  char16_t buffer[kMaxUpperLength];
  const std::size_t length = ConvertAmountToUpper(text, buffer);
  return std::u16string(buffer, length);
}

}  // namespace talvok
