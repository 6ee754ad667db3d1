// How an amount is said in financial uppercase: the zero rules stated once,
// as plain constexpr code, and the tables the conversion writes from, made
// from that statement at compile time in both encodings (UTF-16 for the
// dialog and the core API, UTF-8 for talvok-cli).
//
// Internal to core/ and to talvok-cli's quick path; the API is
// upper_conversion.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/amount_scan.h"
#include "core/utf8.h"

namespace talvok::upper {

// The nineteen words, in WordTable order.
enum Word : std::uint8_t {
  kZero = 0,  // 零; the digits 壹..玖 are 1..9
  kShi = 10,  // 拾
  kBai,       // 佰
  kQian,      // 仟
  kYuan,      // 元
  kJiao,      // 角
  kFen,       // 分
  kZheng,     // 整
  kWan,       // 万
  kYi,        // 亿
  kWordCount
};

inline constexpr char16_t kWordUnits[kWordCount] = {
    u'\u96F6', u'\u58F9', u'\u8D30', u'\u53C1', u'\u8086',  // 零壹贰叁肆
    u'\u4F0D', u'\u9646', u'\u67D2', u'\u634C', u'\u7396',  // 伍陆柒捌玖
    u'\u62FE', u'\u4F70', u'\u4EDF',                        // 拾佰仟
    u'\u5143', u'\u89D2', u'\u5206', u'\u6574',             // 元角分整
    u'\u4E07', u'\u4EBF',                                   // 万亿
};

// The words in UTF-8, three bytes each.
struct WordUtf8Table {
  char bytes[kWordCount][3] = {};
  constexpr const char* operator[](Word word) const { return bytes[word]; }
};
inline constexpr WordUtf8Table kWordUtf8 = [] {
  WordUtf8Table t;
  for (int i = 0; i < kWordCount; ++i) {
    char bytes[4] = {};
    EncodeCodePoint(kWordUnits[i], bytes);
    for (int k = 0; k < 3; ++k) t.bytes[i][k] = bytes[k];
  }
  return t;
}();

// The traditional forms of the words, for the reader, which accepts them, and
// for the writing in traditional characters. The settlement rules name 貳 陸
// 億 萬 圓 as examples of amounts in traditional characters that must be
// accepted; by the standard tables of simplified and traditional characters
// these are all the words of an amount that have a traditional form of their
// own, with 參 for 叁 (the form the financial numerals take in traditional
// script), 幣 in 人民幣 and 負 for the 负 of a negative amount. The other words
// (零 壹 肆 伍 柒 捌 玖 拾 佰 仟 元 角 分 整 正 人 民) are written alike in both
// scripts. Variant shapes that are not the traditional form are refused as
// any other character: 叄 and 貮, which the mainland tables list as eliminated
// variants of 叁 and 贰 and Taiwan's as non-standard ones, and the old 弌 弍 弎,
// which one stroke turns into one another.
struct ScriptPair {
  char16_t simplified;
  char16_t traditional;
};
inline constexpr ScriptPair kTraditionalForms[] = {
    {u'贰', u'貳'}, {u'叁', u'參'}, {u'陆', u'陸'}, {u'万', u'萬'},
    {u'亿', u'億'}, {u'圆', u'圓'}, {u'币', u'幣'}, {u'负', u'負'},
};

// The simplified form of a traditional `unit`, 0 for any other unit.
constexpr char16_t SimplifiedOf(char16_t unit) {
  for (const ScriptPair& pair : kTraditionalForms) {
    if (pair.traditional == unit) return pair.simplified;
  }
  return 0;
}

// The traditional form of `unit`: itself when it is written alike in both.
constexpr char16_t TraditionalOf(char16_t unit) {
  for (const ScriptPair& pair : kTraditionalForms) {
    if (pair.simplified == unit) return pair.traditional;
  }
  return unit;
}

// The unit of a place inside a group (0 the units, 3 the thousands) and of a
// group (0 the last, 2 the one before 亿); 0 means none.
inline constexpr Word kPlaceUnit[4] = {kZero, kShi, kBai, kQian};
inline constexpr Word kSectionUnit[3] = {kZero, kWan, kYi};

// A short run of words.
struct WordList {
  Word word[32] = {};
  std::uint8_t count = 0;

  constexpr void Add(Word w) { word[count++] = w; }
  constexpr void AddDigit(int digit) { Add(static_cast<Word>(digit)); }
  constexpr bool operator==(const WordList& other) const {
    if (count != other.count) return false;
    for (int i = 0; i < count; ++i) {
      if (word[i] != other.word[i]) return false;
    }
    return true;
  }
};

// ---- The rules -------------------------------------------------------------
//
// The integer digits are read from the highest, in groups of four counted
// from the right (the group before 亿, the group before 万, the last group).
// `Reading` is all that one digit's words depend on.
struct Reading {
  bool said = false;   // a non-zero digit has been said
  bool zeros = false;  // zeros have been passed since, not said yet
};

// One digit at `place` of its group.
// `Words` is a WordList, or any writer with its Add and AddDigit.
template <class Words>
constexpr void ReadDigit(Reading& r, int digit, int place, Words& out) {
  if (digit == 0) {
    // Zeros say nothing by themselves: leading zeros never, and a run of
    // them after something has been said only as one 零 before the next
    // non-zero digit, if one comes.
    r.zeros = r.said;
    return;
  }
  if (r.zeros) out.Add(kZero);
  // Every place unit has its digit: 10 is 壹拾, never a bare 拾.
  out.AddDigit(digit);
  if (place > 0) out.Add(kPlaceUnit[place]);
  r.said = true;
  r.zeros = false;
}

// The end of a group, `section` groups before the last one.
template <class Words>
constexpr void EndGroup(Reading& r, bool group_said, int section, Words& out) {
  // A group that said something is closed by its section unit, which stands
  // for the zeros at its end: they make no 零 before the next group (100700 is
  // 壹拾万零柒佰, the 零 for the next group's own leading zero; 107000 is
  // 壹拾万柒仟). A group of zeros says nothing, not even its unit, and its
  // zeros run on into the next group (100001000 is 壹亿零壹仟).
  if (!group_said) return;
  if (section > 0) out.Add(kSectionUnit[section]);
  r.zeros = false;
}

// After the integer digits: 零 when none of them said anything.
template <class Words>
constexpr void EndInteger(const Reading& r, Words& out) {
  if (!r.said) out.Add(kZero);
}

// 元 closes the integer part; then the decimal places: 角 and 分 with their
// digits; 整 closes every amount without a 分; a zero 角 before a 分 says 零.
template <class Words>
constexpr void CloseAmount(int jiao, int fen, Words& out) {
  out.Add(kYuan);
  if (jiao != 0) {
    out.AddDigit(jiao);
    out.Add(kJiao);
  } else if (fen != 0) {
    out.Add(kZero);
  }
  if (fen != 0) {
    out.AddDigit(fen);
    out.Add(kFen);
  } else {
    out.Add(kZheng);
  }
}

// All of it: the words of an amount given as its integer value and its two
// decimal digits. The conversion writes the same words from tables; this
// slow form is what the tables are made from and checked against.
constexpr WordList SayAmount(std::uint64_t integer, int jiao, int fen) {
  WordList out;
  Reading r;
  std::uint64_t scale = 100000000000;  // the first of the twelve digits
  for (int section = 2; section >= 0; --section) {
    bool group_said = false;
    for (int place = 3; place >= 0; --place, scale /= 10) {
      const int digit = static_cast<int>(integer / scale % 10);
      ReadDigit(r, digit, place, out);
      group_said = group_said || digit != 0;
    }
    EndGroup(r, group_said, section, out);
  }
  EndInteger(r, out);
  CloseAmount(jiao, fen, out);
  return out;
}

// The same words of a parsed amount, its digits taken from its pairs, into
// `out` (a WordList, or a writer of their text): what a build made for size
// (TALVOK_SIZE_FIRST) writes, without the tables.
template <class Words>
constexpr void SayParsedAmount(const ParsedAmount& amount, Words& out) {
  Reading r;
  for (int section = 2; section >= 0; --section) {
    const unsigned high = amount.pair[4 - 2 * section];
    const unsigned low = amount.pair[5 - 2 * section];
    // One call of ReadDigit, which a build for size then inlines.
    const unsigned digits[4] = {high / 10, high % 10, low / 10, low % 10};
    for (int place = 3; place >= 0; --place) {
      ReadDigit(r, static_cast<int>(digits[3 - place]), place, out);
    }
    EndGroup(r, (high | low) != 0, section, out);
  }
  EndInteger(r, out);
  CloseAmount(amount.fraction[0], amount.fraction[1], out);
}

// The most words an amount can take: the largest amount's, every digit a 9
// (玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分, 28). A 0 in a 9's place
// takes away the digit, with its unit, and adds at most one 零, which the
// zeros next to it share.
inline constexpr std::size_t kMaxWords = SayAmount(kMaxIntegerPart, 9, 9).count;

// ---- Tables made from the rules ---------------------------------------------
//
// A reading between digits is one of three states; (said: no, zeros: yes)
// cannot happen.
enum State : std::uint8_t { kNothingSaid, kSaid, kZerosAfterSaid, kStateCount };

constexpr Reading ReadingOf(State s) { return Reading{s != kNothingSaid, s == kZerosAfterSaid}; }
constexpr State StateOf(const Reading& r) {
  return !r.said ? kNothingSaid : r.zeros ? kZerosAfterSaid : kSaid;
}

// The words of a few units written with one 16-byte move: only `length`
// units count; those past them are overwritten by what follows or fall into
// the slack the caller leaves after the text.
template <class Unit>
struct alignas(16) Piece {
  static constexpr std::size_t kRoom = sizeof(Unit) == 1 ? 15 : 7;
  Unit unit[kRoom] = {};
  std::uint8_t length = 0;
};
static_assert(sizeof(Piece<char>) == 16 && sizeof(Piece<char16_t>) == 16);

// UTF-16 has one unit per word, UTF-8 three bytes.
template <class Unit>
constexpr Piece<Unit> Encode(const WordList& words) {
  Piece<Unit> piece;
  for (int i = 0; i < words.count; ++i) {
    const char16_t c = kWordUnits[words.word[i]];
    if constexpr (sizeof(Unit) == 1) {
      piece.length += static_cast<std::uint8_t>(EncodeCodePoint(c, piece.unit + piece.length));
    } else {
      piece.unit[piece.length++] = static_cast<Unit>(c);
    }
  }
  return piece;
}

// Two digits `pair` (00..99) at places `place` and `place - 1`, read from
// state `from`: their words, and the state they leave.
struct PairReading {
  WordList words;
  State to = kNothingSaid;
};
constexpr PairReading ReadPair(State from, int pair, int place) {
  PairReading result;
  Reading r = ReadingOf(from);
  ReadDigit(r, pair / 10, place, result.words);
  ReadDigit(r, pair % 10, place - 1, result.words);
  result.to = StateOf(r);
  return result;
}

// The state after a group: a group that said something ends as its section
// unit leaves the reading (which unit does not matter); one of zeros as its
// digits left it.
constexpr State StateAfterGroup(State after_digits, bool group_said) {
  Reading r = ReadingOf(after_digits);
  WordList unit;
  EndGroup(r, group_said, 1, unit);
  return StateOf(r);
}

// The pair tables are indexed by Row(state) + pair, and the state tables
// hold the next state as its row, so a lookup is one addition.
constexpr std::uint16_t Row(State s) { return static_cast<std::uint16_t>(s * 100); }

template <class Unit>
struct UpperTables {
  Piece<Unit> high[kStateCount * 100];  // 仟 and 佰 of a group
  // 拾 and the units, and what ends a group that said something, by its
  // section (nothing, 万, 亿); a group of zeros takes section 0.
  Piece<Unit> low[3][kStateCount * 100];
  Piece<Unit> zero;        // 零, for an integer part that said nothing
  Piece<Unit> close[100];  // 元 and the decimal places, by 角 * 10 + 分
};

struct StateTables {
  std::uint16_t after_high[kStateCount * 100];  // rows, by Row(state) + pair
  std::uint16_t after_low[kStateCount * 100];
};

// After a group that said something, whatever its digits.
inline constexpr std::uint16_t kRowAfterSaidGroup = Row(StateAfterGroup(kSaid, true));
// A group of zeros leaves the reading as its digits left it.
static_assert(StateAfterGroup(kNothingSaid, false) == kNothingSaid &&
              StateAfterGroup(kSaid, false) == kSaid &&
              StateAfterGroup(kZerosAfterSaid, false) == kZerosAfterSaid);

template <class Unit>
constexpr UpperTables<Unit> MakeUpperTables() {
  UpperTables<Unit> t{};
  for (int s = 0; s < kStateCount; ++s) {
    for (int pair = 0; pair < 100; ++pair) {
      t.high[s * 100 + pair] = Encode<Unit>(ReadPair(static_cast<State>(s), pair, 3).words);
      for (int section = 0; section < 3; ++section) {
        PairReading low = ReadPair(static_cast<State>(s), pair, 1);
        Reading r = ReadingOf(low.to);
        EndGroup(r, true, section, low.words);
        t.low[section][s * 100 + pair] = Encode<Unit>(low.words);
      }
    }
  }
  WordList zero;
  EndInteger(Reading{}, zero);
  t.zero = Encode<Unit>(zero);
  for (int jiao = 0; jiao <= 9; ++jiao) {
    for (int fen = 0; fen <= 9; ++fen) {
      WordList words;
      CloseAmount(jiao, fen, words);
      t.close[jiao * 10 + fen] = Encode<Unit>(words);
    }
  }
  return t;
}

constexpr StateTables MakeStateTables() {
  StateTables t{};
  for (int s = 0; s < kStateCount; ++s) {
    for (int pair = 0; pair < 100; ++pair) {
      t.after_high[s * 100 + pair] = Row(ReadPair(static_cast<State>(s), pair, 3).to);
      t.after_low[s * 100 + pair] = Row(ReadPair(static_cast<State>(s), pair, 1).to);
    }
  }
  return t;
}

// The tables, made once (upper_conversion.cpp).
extern const UpperTables<char16_t> kUtf16Tables;
extern const UpperTables<char> kUtf8Tables;
extern const StateTables kStates;

// ---- Writing from the tables -------------------------------------------------

// The tables hold every decision; only how many groups the integer part
// has is a branch. Each group is two pairs of digits. The first group said
// starts from "nothing said" and always has its section unit; each later one
// starts from the state the groups before it left.
template <class Unit>
class UpperWriter {
 public:
  UpperWriter(const UpperTables<Unit>& tables, Unit* out) : t_(tables), w_(out) {}

  Unit* Write(const ParsedAmount& amount) {
    const std::uint16_t* pair = amount.pair;
    // Which groups have a digit that is not 0: each is two pairs side by side.
    std::uint32_t group[3];
    std::memcpy(group, pair, sizeof group);
    if (group[0] != 0) {
      First(pair[0], pair[1], 2);
      Later(pair[2], pair[3], 1);
      Later(pair[4], pair[5], 0);
    } else if (group[1] != 0) {
      First(pair[2], pair[3], 1);
      Later(pair[4], pair[5], 0);
    } else if (group[2] != 0) {
      First(pair[4], pair[5], 0);
    } else {
      Put(t_.zero);
    }
    Put(t_.close[amount.fraction[0] * 10 + amount.fraction[1]]);
    return w_;
  }

 private:
  void Put(const Piece<Unit>& piece) {
    std::memcpy(w_, &piece, sizeof piece);
    w_ += piece.length;
  }

  // The first group is not 0, and starts from "nothing said".
  void First(unsigned high, unsigned low, int section) {
    Put(t_.high[high]);
    Put(t_.low[section][kStates.after_high[high] + low]);
    row_ = kRowAfterSaidGroup;
  }

  void Later(unsigned high, unsigned low, int section) {
    const bool said = high != 0 || low != 0;
    Put(t_.high[row_ + high]);
    const unsigned middle = kStates.after_high[row_ + high];
    Put(t_.low[said ? section : 0][middle + low]);
    row_ = said ? kRowAfterSaidGroup : kStates.after_low[middle + low];
  }

  const UpperTables<Unit>& t_;
  Unit* w_;
  unsigned row_ = Row(kNothingSaid);  // the state the groups so far left
};

template <class Unit>
std::size_t WriteUpper(const UpperTables<Unit>& tables, const ParsedAmount& amount, Unit* out) {
  return static_cast<std::size_t>(UpperWriter<Unit>(tables, out).Write(amount) - out);
}

}  // namespace talvok::upper
