// How the reader of uppercase amounts sees a UTF-16 unit: the code of each
// unit it knows (a word, its traditional form, a space, a colon, an everyday
// numeral), found in a table with a slot of its own for each (a perfect
// hash), and the text with its end.
//
// Internal to core/upper_reading*.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/upper_reading.h"

namespace talvok::reading {

// What a UTF-16 unit is to the reader: a code whose range names the kind.
// Every value not listed is a unit that is no part of an amount.
enum Code : unsigned {
  kZero = 0,       // 零
  kDigitLow = 1,   // 壹..玖 are 1..9, their value
  kShi = 10,       // 拾佰仟 are 10..12: the place inside a section is code - 9
  kWan = 13,       // 万
  kYi = 14,        // 亿
  kYuan = 15,      // 元
  kYuanAlt = 16,   // 圆
  kJiao = 17,      // 角
  kFen = 18,       // 分
  kZheng = 19,     // 整
  kZhengAlt = 20,  // 正
  kRen = 21,       // 人, 民, 币
  kMin = 22,
  kBi = 23,
  kColon = 24,        // : or ：
  kEveryday = 25,     // 一..九 十 百 千 两 〇 另 毛 念 0
  kSpace = 26,        // U+0020 or U+3000; Text::Resolve tells which of these it is:
  kSpaceInside = 27,  // a space that has text after it
  kEnd = 28,          // the end of the text, or the spaces that run up to it
  kOther = 29,        // what a cut text goes on with
  kFu = 30,           // 负, before a negative amount
};

constexpr bool IsDigit(unsigned code) { return code - kDigitLow < 9; }
constexpr bool IsPlace(unsigned code) { return code - kShi < 3; }
constexpr bool IsCloser(unsigned code) { return code - kWan < 4; }  // 万 亿 元 圆
constexpr bool IsFraction(unsigned code) { return code - kJiao < 2; }
constexpr bool IsZheng(unsigned code) { return code - kZheng < 2; }

// The traditional forms the rules accept (upper_words.h), each read as its
// simplified form.
using upper::kTraditionalForms;
using upper::ScriptPair;
using upper::SimplifiedOf;

// Every unit the reader knows, in a table indexed by a multiplicative hash
// that gives each of them its own slot (512 bytes). A slot holds the unit in
// its low half and its code above, so that for the unit of the slot
// rotr(slot ^ unit, 16) is the code, and for any other unit the nonzero low
// half lands on top and makes a value far past every code.
//
// Adding a unit: list it in MakeUnitTable and in
// scripts/dev/find-hash-multiplier.py, run the script and put the multiplier it
// prints here; the static_assert below checks it again.
constexpr int kHashBits = 7;
constexpr std::uint32_t kHashMultiplier = 0x65FDE38D;  // scripts/dev/find-hash-multiplier.py

constexpr unsigned Slot(char16_t unit) {
  return static_cast<std::uint32_t>(unit * kHashMultiplier) >> (32 - kHashBits);
}

// A slot: the unit in the low half, its code in the high half.
constexpr std::uint32_t PackSlot(char16_t unit, unsigned code) { return unit | code << 16; }

// The code in `slot` when `unit` is the unit held there; a value far past
// every code when it is not.
constexpr unsigned CodeInSlot(std::uint32_t slot, char16_t unit) {
  const std::uint32_t mixed = slot ^ unit;
  return mixed >> 16 | mixed << 16;
}

// An empty slot holds 零, which lives in a slot of its own: no unit that
// comes to an empty slot is the unit held there.
constexpr std::uint32_t kEmptySlot = PackSlot(u'零', kOther);

struct UnitTable {
  std::uint32_t slot[1 << kHashBits] = {};
  bool collision = false;

  constexpr void Add(char16_t unit, unsigned code) {
    std::uint32_t& entry = slot[Slot(unit)];
    if (entry != kEmptySlot) collision = true;
    entry = PackSlot(unit, code);
  }
};

// With `traditional`, the traditional forms have the codes of their
// simplified ones; without, they are no part of an amount.
constexpr UnitTable MakeUnitTable(bool traditional) {
  UnitTable table{};
  for (std::uint32_t& entry : table.slot) entry = kEmptySlot;
  const std::u16string_view words = u"零壹贰叁肆伍陆柒捌玖拾佰仟万亿元圆角分整正人民币";
  for (unsigned w = 0; w < words.size(); ++w) table.Add(words[w], kZero + w);
  table.Add(u'负', kFu);
  if (traditional) {
    for (const ScriptPair& pair : kTraditionalForms) {
      table.Add(pair.traditional, CodeInSlot(table.slot[Slot(pair.simplified)], pair.simplified));
    }
  }
  table.Add(u':', kColon);
  table.Add(u'：', kColon);
  table.Add(u' ', kSpace);
  table.Add(u'\u3000', kSpace);
  // The everyday numerals, and the substitutes the rules forbid by name with
  // them: 另 and 0 for 零, 毛 for 角, 念 for 贰拾.
  for (char16_t everyday : std::u16string_view(u"一二三四五六七八九十百千两〇另毛念0")) {
    table.Add(everyday, kEveryday);
  }
  return table;
}

// As the rules allow, and for the strict form's first reading, in which a
// traditional form ends the reading as soon as it is met.
inline constexpr UnitTable kUnitsBothScripts = MakeUnitTable(true);
inline constexpr UnitTable kUnitsSimplified = MakeUnitTable(false);
static_assert(!kUnitsBothScripts.collision && kUnitsBothScripts.slot[Slot(u'零')] == u'零',
              "every known unit needs a slot of its own");

constexpr bool IsSpace(char16_t unit) { return IsSpaceAroundUpper(unit); }

// The text and where it ends: a whole text ends at its last unit (spaces
// before it are around it); a cut one goes on with a unit that is no part of
// an amount. With kTraditional, the traditional forms are read as their
// simplified ones.
template <bool kCut, bool kTraditional>
struct Text {
  const char16_t* s;
  const char16_t* end;

  std::size_t At(const char16_t* p) const { return static_cast<std::size_t>(p - s); }

  // The code of the unit at `p`, kEnd past the end. A space stays kSpace:
  // where it may matter, Resolve tells whether it is around the text.
  unsigned Look(const char16_t* p) const {
    if (p >= end) return kCut ? kOther : kEnd;
    return LookInside(p);
  }

  // Look for a unit known to be inside the text.
  static unsigned LookInside(const char16_t* p) {
    const char16_t unit = *p;
    const UnitTable& units = kTraditional ? kUnitsBothScripts : kUnitsSimplified;
    return CodeInSlot(units.slot[Slot(unit)], unit);
  }

  // Text after a complete amount, named at its first unit that is not a
  // space; a cut text names its end when only spaces are left.
  UpperReading RefuseTextAfter(const char16_t* p) const {
    while (p < end && IsSpace(*p)) ++p;
    UpperReading reading;
    reading.fault = UpperFault::kTextAfterAmount;
    reading.offset = At(p);
    return reading;
  }

  // kEnd for a space that only spaces follow to the end of a whole text,
  // kSpaceInside for any other space; other codes as they are.
  unsigned Resolve(unsigned code, const char16_t* p) const {
    if (code != kSpace) return code;
    if (!kCut) {
      ++p;
      while (p < end && IsSpace(*p)) ++p;
      if (p == end) return kEnd;
    }
    return kSpaceInside;
  }
};

// The same text with its form as values rather than as types: one reader
// for every form, in a build made for size (TALVOK_SIZE_FIRST).
struct FlexText {
  const char16_t* s;
  const char16_t* end;
  bool cut;
  bool traditional;

  std::size_t At(const char16_t* p) const { return static_cast<std::size_t>(p - s); }
  unsigned Look(const char16_t* p) const {
    if (p >= end) return cut ? kOther : kEnd;
    return LookInside(p);
  }
  unsigned LookInside(const char16_t* p) const {
    return traditional ? Text<false, true>::LookInside(p) : Text<false, false>::LookInside(p);
  }
  UpperReading RefuseTextAfter(const char16_t* p) const {
    return Text<false, false>{s, end}.RefuseTextAfter(p);
  }
  unsigned Resolve(unsigned code, const char16_t* p) const {
    return cut ? Text<true, false>{s, end}.Resolve(code, p)
               : Text<false, false>{s, end}.Resolve(code, p);
  }
};

}  // namespace talvok::reading
