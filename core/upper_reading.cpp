#include "core/upper_reading.h"

#include <cstdint>
#include <cstring>

namespace talvok {

namespace {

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
};

constexpr bool IsDigit(unsigned code) { return code - kDigitLow < 9; }
constexpr bool IsPlace(unsigned code) { return code - kShi < 3; }
constexpr bool IsCloser(unsigned code) { return code - kWan < 4; }  // 万 亿 元 圆
constexpr bool IsFraction(unsigned code) { return code - kJiao < 2; }
constexpr bool IsZheng(unsigned code) { return code - kZheng < 2; }

// The traditional forms the rules accept, each read as its simplified form.
// The settlement rules name 貳 陸 億 萬 圓 as examples of amounts in
// traditional characters that must be accepted; by the standard tables of
// simplified and traditional characters these are all the words of an amount
// that have a traditional form of their own, with 參 for 叁 (the form the
// financial numerals take in traditional script) and 幣 in 人民幣. The other
// words (零 壹 肆 伍 柒 捌 玖 拾 佰 仟 元 角 分 整 正 人 民) are written alike in
// both scripts. Variant shapes that are not the traditional form are refused
// as any other character: 叄 and 貮, which the mainland tables list as
// eliminated variants of 叁 and 贰 and Taiwan's as non-standard ones, and the
// old 弌 弍 弎, which one stroke turns into one another.
struct ScriptPair {
  char16_t simplified;
  char16_t traditional;
};
constexpr ScriptPair kTraditionalForms[] = {
    {u'贰', u'貳'}, {u'叁', u'參'}, {u'陆', u'陸'}, {u'万', u'萬'},
    {u'亿', u'億'}, {u'圆', u'圓'}, {u'币', u'幣'},
};

// The simplified form of a traditional `unit`, 0 for any other unit.
constexpr char16_t SimplifiedOf(char16_t unit) {
  for (const ScriptPair& pair : kTraditionalForms) {
    if (pair.traditional == unit) return pair.simplified;
  }
  return 0;
}

// Every unit the reader knows, in a table indexed by a multiplicative hash
// that gives each of them its own slot (512 bytes). A slot holds the unit in
// its low half and its code above, so that for the unit of the slot
// rotr(slot ^ unit, 16) is the code, and for any other unit the nonzero low
// half lands on top and makes a value far past every code.
constexpr int kHashBits = 7;
constexpr std::uint32_t kHashMultiplier = 0x6B4B0DD7;  // found by search; checked below

constexpr unsigned Slot(char16_t unit) {
  return static_cast<std::uint32_t>(unit * kHashMultiplier) >> (32 - kHashBits);
}

// An empty slot holds 零, which lives in a slot of its own: no unit that
// comes to an empty slot is the unit held there.
constexpr std::uint32_t kEmptySlot = u'零' | kOther << 16;

struct UnitTable {
  std::uint32_t slot[1 << kHashBits] = {};
  bool collision = false;

  constexpr void Add(char16_t unit, unsigned code) {
    std::uint32_t& entry = slot[Slot(unit)];
    if (entry != kEmptySlot) collision = true;
    entry = unit | code << 16;
  }
};

// With `traditional`, the traditional forms have the codes of their
// simplified ones; without, they are no part of an amount.
constexpr UnitTable MakeUnitTable(bool traditional) {
  UnitTable table{};
  for (std::uint32_t& entry : table.slot) entry = kEmptySlot;
  const std::u16string_view words = u"零壹贰叁肆伍陆柒捌玖拾佰仟万亿元圆角分整正人民币";
  for (unsigned w = 0; w < words.size(); ++w) table.Add(words[w], kZero + w);
  if (traditional) {
    for (const ScriptPair& pair : kTraditionalForms) {
      table.Add(pair.traditional, kZero + static_cast<unsigned>(words.find(pair.simplified)));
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
constexpr UnitTable kUnitsBothScripts = MakeUnitTable(true);
constexpr UnitTable kUnitsSimplified = MakeUnitTable(false);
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
    const std::uint32_t mixed = units.slot[Slot(unit)] ^ unit;
    return mixed >> 16 | mixed << 16;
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

// The integer part is read by an automaton whose state tells which sections
// may still follow the last closing unit (万, 亿; 3 before any), what came
// before (the context) and whether a 零 waits for its digit. Which section a
// digit is in shows only at the unit that closes its section, so until then
// the reader knows which sections the digits may still be in: after 万 only
// the last; after 亿 the 万 section or the last; before any, all three.
//
// Places are counted inside a section: 0 for the unit digit, 3 for 仟.
enum Context : unsigned {
  // 0..3: in a section whose last digit stands at that place.
  kAtStart = 4,   // before the first digit of the amount
  kAfterWan = 5,  // plus the place of the last digit before 万
  kAfterYi = 9,   // plus the place of the last digit before 亿
  kContexts = 13,
};

constexpr unsigned State(unsigned closed, unsigned context, bool zero) {
  return ((closed - 1) * kContexts + context) * 2 + (zero ? 1 : 0);
}
constexpr unsigned kStates = 3 * kContexts * 2;
constexpr unsigned kStartState = State(3, kAtStart, false);
constexpr unsigned ClosedOf(unsigned state) { return state / (2 * kContexts) + 1; }
constexpr unsigned ContextOf(unsigned state) { return state / 2 % kContexts; }
constexpr bool ZeroOf(unsigned state) { return state % 2 != 0; }

// The automaton's tables, built below from the rules stated in JudgePlace,
// JudgeZero and JudgeClose, hold per state and unit the next state, kDone
// when 元 closes the integer part, or kVerdict plus the index of a verdict.
constexpr unsigned kDone = kStates;
constexpr unsigned kVerdict = 128;

// Where a fault is named: at the 零 (which stands right before its digit or
// the closing unit), at the digit, or at the unit read (the place unit, the
// closing unit, the 零 itself).
enum Named : std::uint8_t { kAtZero, kAtDigit, kAtUnit };
// Whether it is named now or kept for the closing unit: after 亿 a digit may
// still be in the 万 section or the last one.
enum Held : std::uint8_t { kNow, kIfWan, kIfYuan };

struct Verdict {
  UpperFault fault = UpperFault::kNone;
  Named at = kAtUnit;
  Held held = kNow;
  std::uint8_t then = 0;  // the state to go on with while it is held
};

constexpr Verdict Fault(UpperFault fault, Named at) { return Verdict{fault, at, kNow, 0}; }

// The zero rules for a digit that turns out to stand at `place`: the next
// state, or the fault.
constexpr Verdict JudgePlace(bool strict, unsigned state, unsigned place, unsigned* next) {
  const unsigned closed = ClosedOf(state);
  const unsigned context = ContextOf(state);
  const bool zero = ZeroOf(state);
  *next = State(closed, place, false);
  const Verdict fine{};
  const Verdict needless = Fault(UpperFault::kNeedlessZero, kAtZero);
  const Verdict missing = Fault(UpperFault::kMissingZero, kAtDigit);
  if (context < kAtStart) {
    // Within a section places fall, and a zero run between says one 零.
    if (place >= context) return Fault(UpperFault::kUnitOrder, kAtUnit);
    if (context - place == 1) return zero ? needless : fine;
    return zero ? fine : missing;
  }
  if (context == kAtStart) return zero ? needless : fine;  // nothing to fill before it
  if (context < kAfterYi) {
    // After 万. A zero run that ends at the 万 place (this is the 仟 digit)
    // may be said or not; Talvok leaves it out, as the section before is not
    // all zeros. Any other run must be said.
    const unsigned low = context - kAfterWan;
    if (place < 3) return zero ? fine : missing;
    if (!zero) return fine;
    if (low == 0) return needless;
    return strict ? Fault(UpperFault::kZeroAdded, kAtZero) : fine;
  }
  // After 亿, in the 万 section or the last one. Below 仟 a zero run lies
  // before the digit either way. At 仟 it ends at the 亿 place (万 section:
  // optional, left out by Talvok, and none if the digit before 亿 was its
  // unit digit) or at the 万 place (last section, the 万 section all zeros:
  // optional, said by Talvok).
  const unsigned low = context - kAfterYi;
  const auto held = [&](UpperFault fault, Named at, Held when) {
    return Verdict{fault, at, when, static_cast<std::uint8_t>(*next)};
  };
  if (place < 3) return zero ? fine : missing;
  if (zero) {
    if (low == 0) return held(UpperFault::kNeedlessZero, kAtZero, kIfWan);
    return strict ? held(UpperFault::kZeroAdded, kAtZero, kIfWan) : fine;
  }
  return strict ? held(UpperFault::kZeroLeftOut, kAtDigit, kIfYuan) : fine;
}

// A 零: it waits for its digit, unless one waits already or nothing is left
// in the section for a zero and a digit (after 拾, or after the unit digit).
constexpr Verdict JudgeZero(unsigned state, unsigned* next) {
  *next = state + 1;
  if (ZeroOf(state)) return Fault(UpperFault::kDoubleZero, kAtUnit);
  if (ContextOf(state) <= 1) return Fault(UpperFault::kNeedlessZero, kAtUnit);
  return Verdict{};
}

// A unit that closes a section (万, 亿) or the integer part (元, 圆), after
// the unit of a higher place, a 零, the unit that closed the section before,
// or nothing; a unit digit before it has been placed already.
constexpr Verdict JudgeClose(bool strict, unsigned state, unsigned closer, unsigned* next) {
  const unsigned closed = ClosedOf(state);
  const unsigned context = ContextOf(state);
  const unsigned closing = closer == kWan ? 1 : closer == kYi ? 2 : 0;
  *next = kDone;
  if (closing == 2 && closed != 3) {
    return Fault(closed == 1 ? UpperFault::kTooManyDigits : UpperFault::kUnitOrder, kAtUnit);
  }
  if (closing == 1 && closed == 1) return Fault(UpperFault::kUnitOrder, kAtUnit);
  if (ZeroOf(state)) {
    // A 零 with no digit after it: at the end of a section it says nothing;
    // alone in a section it stands for the section, which the rules leave
    // out; alone before 元 it is the zero amount.
    if (context < kAtStart || (closing == 0 && closed != 3)) {
      return Fault(UpperFault::kNeedlessZero, kAtZero);
    }
    if (closing != 0) return Fault(UpperFault::kEmptySection, kAtUnit);
  } else if (context >= kAtStart) {
    if (closed == 3) return Fault(UpperFault::kUnitWithoutDigit, kAtUnit);
    if (closing != 0) return Fault(UpperFault::kEmptySection, kAtUnit);
  }
  if (closing == 0) {
    return strict && closer == kYuanAlt ? Fault(UpperFault::kYuanVariant, kAtUnit) : Verdict{};
  }
  *next = State(closing, (closing == 1 ? kAfterWan : kAfterYi) + context, false);
  return Verdict{};
}

struct IntegerTables {
  std::uint8_t place[kStates][4] = {};  // by the place of the digit
  std::uint8_t close[kStates][4] = {};  // by closing unit: 万 亿 元 圆
  std::uint8_t zero[kStates] = {};
};

struct Automaton {
  IntegerTables tables[2];  // as the rules allow, as Talvok writes
  Verdict verdicts[32];
  unsigned count = 0;

  constexpr std::uint8_t Entry(const Verdict& v, unsigned next) {
    if (v.fault == UpperFault::kNone) return static_cast<std::uint8_t>(next);
    for (unsigned k = 0; k < count; ++k) {
      const Verdict& known = verdicts[k];
      if (known.fault == v.fault && known.at == v.at && known.held == v.held &&
          known.then == v.then) {
        return static_cast<std::uint8_t>(kVerdict + k);
      }
    }
    verdicts[count] = v;
    return static_cast<std::uint8_t>(kVerdict + count++);
  }
};

constexpr Automaton MakeAutomaton() {
  Automaton a{};
  for (int strict = 0; strict < 2; ++strict) {
    IntegerTables& t = a.tables[strict];
    for (unsigned state = 0; state < kStates; ++state) {
      unsigned next = 0;
      for (unsigned place = 0; place < 4; ++place) {
        const Verdict v = JudgePlace(strict != 0, state, place, &next);
        t.place[state][place] = a.Entry(v, next);
      }
      for (unsigned closer = kWan; closer <= kYuanAlt; ++closer) {
        const Verdict v = JudgeClose(strict != 0, state, closer, &next);
        t.close[state][closer - kWan] = a.Entry(v, next);
      }
      const Verdict v = JudgeZero(state, &next);
      t.zero[state] = a.Entry(v, next);
    }
  }
  return a;
}

constexpr Automaton kAutomaton = MakeAutomaton();
static_assert(kStates < kVerdict && kAutomaton.count <= 32, "entries fit a byte");

// The value of a section closed by 万, 亿, 元 or 圆.
constexpr std::uint64_t kSectionScale[4] = {10000, 100000000, 1, 1};
constexpr unsigned kPlaceScale[4] = {1, 10, 100, 1000};

UpperReading Refused(UpperFault fault, std::size_t at) {
  UpperReading reading;
  reading.fault = fault;
  reading.offset = at;
  return reading;
}

constexpr bool IsOrderFault(UpperFault fault) {
  return fault == UpperFault::kUnitOrder || fault == UpperFault::kTooManyDigits;
}

// Whether the verdict kept for a closing unit applies to `closer`.
bool HeldFor(std::uint64_t held, unsigned closer) {
  return kAutomaton.verdicts[(held & 0xFF) - kVerdict].held == (closer == kWan ? kIfWan : kIfYuan);
}

// The refusal at a closing unit whose table entry is a fault: units out of
// order first, then a held verdict, then (with `rest`) the entry's fault;
// kNone when there is none of these.
UpperReading AtCloser(unsigned entry, unsigned closer, std::size_t closer_at, std::uint64_t held,
                      bool rest) {
  const Verdict& v = kAutomaton.verdicts[entry - kVerdict];
  if (IsOrderFault(v.fault)) return Refused(v.fault, closer_at);
  if (held != 0 && HeldFor(held, closer)) {
    return Refused(kAutomaton.verdicts[(held & 0xFF) - kVerdict].fault, held >> 8);
  }
  if (rest) return Refused(v.fault, v.at == kAtZero ? closer_at - 1 : closer_at);
  return UpperReading{};
}

// A unit digit that breaks a rule, before `closer`; what comes first there
// (units out of order, a held verdict) is named first.
UpperReading RefuseUnitDigit(const Verdict& digit, unsigned order, unsigned closer,
                             std::size_t digit_at, std::uint64_t held) {
  if (order >= kVerdict) {
    const UpperReading first = AtCloser(order, closer, digit_at + 1, held, false);
    if (first.fault != UpperFault::kNone) return first;
  } else if (held != 0 && HeldFor(held, closer)) {
    return Refused(kAutomaton.verdicts[(held & 0xFF) - kVerdict].fault, held >> 8);
  }
  return Refused(digit.fault, digit_at - (digit.at == kAtZero) + (digit.at == kAtUnit));
}

// The refusals of what cannot follow, by where it stands. The code has been
// resolved (no kSpace).

// Before a digit, a 零 or a closing unit of the integer part.
UpperReading RefuseInInteger(unsigned code, std::size_t at) {
  if (IsPlace(code) || IsFraction(code)) return Refused(UpperFault::kUnitWithoutDigit, at);
  switch (code) {
    case kEveryday:
      return Refused(UpperFault::kEverydayNumeral, at);
    case kZheng:
    case kZhengAlt:
    case kRen:
    case kMin:
    case kBi:
    case kColon:
      return Refused(UpperFault::kMisplacedWord, at);
    case kSpaceInside:
      return Refused(UpperFault::kSpaceInside, at);
    case kEnd:
      return Refused(UpperFault::kIncomplete, at);
    default:
      return Refused(UpperFault::kBadCharacter, at);
  }
}

// After a digit of the integer part, instead of its unit.
UpperReading RefuseAfterIntegerDigit(unsigned code, std::size_t at) {
  if (IsDigit(code)) return Refused(UpperFault::kTwoDigits, at);
  // After a unit digit nothing is left for a zero to fill.
  if (code == kZero) return Refused(UpperFault::kNeedlessZero, at);
  if (IsFraction(code)) return Refused(UpperFault::kUnitOrder, at);  // 伍角 before 元
  return RefuseInInteger(code, at);
}

// After 元 or 元零, neither a digit nor 整.
UpperReading RefuseAfterYuan(unsigned code, std::size_t at, bool zero) {
  if (code == kEnd) return Refused(zero ? UpperFault::kIncomplete : UpperFault::kMissingZheng, at);
  if (IsPlace(code) || IsCloser(code)) return Refused(UpperFault::kUnitOrder, at);
  return RefuseInInteger(code, at);
}

// After a digit after 元, instead of 角 or 分.
UpperReading RefuseAfterFractionDigit(unsigned code, std::size_t at) {
  if (IsDigit(code)) return Refused(UpperFault::kTwoDigits, at);
  switch (code) {
    case kEveryday:
      return Refused(UpperFault::kEverydayNumeral, at);
    case kSpaceInside:
      return Refused(UpperFault::kSpaceInside, at);
    case kZero:
    case kShi:
    case kShi + 1:
    case kShi + 2:
    case kWan:
    case kYi:
    case kYuan:
    case kYuanAlt:
    case kZheng:
    case kZhengAlt:
    case kRen:
    case kMin:
    case kBi:
    case kColon:
    case kEnd:
      return Refused(UpperFault::kMissingUnit, at);
    default:
      return Refused(UpperFault::kBadCharacter, at);
  }
}

// After 角: the amount may end, or go on with 整 or a digit and 分.
UpperReading RefuseAfterJiao(unsigned code, std::size_t at, bool strict) {
  if (code == kZero) return Refused(UpperFault::kNeedlessZero, at);
  if (IsFraction(code)) return Refused(UpperFault::kUnitWithoutDigit, at);
  if (IsPlace(code) || IsCloser(code)) return Refused(UpperFault::kUnitOrder, at);
  if (code == kEveryday) return Refused(UpperFault::kEverydayNumeral, at);
  // Talvok writes 整 here.
  return Refused(strict ? UpperFault::kZhengLeftOut : UpperFault::kTextAfterAmount, at);
}

// One pass from left to right: 人民币 and its colon, the integer part up to
// 元 through the automaton (a digit with the unit after it, a 零, or a unit
// that closes a section), then what follows 元.
template <bool kStrict, class AnyText>
UpperReading Read(const AnyText text) {
  const IntegerTables& tables = kAutomaton.tables[kStrict];

  const char16_t* p = text.s;
  unsigned code = text.Look(p);
  if (code == kSpace) {
    while (p < text.end && IsSpace(*p)) ++p;
    code = text.Look(p);
  }
  if (code == kEnd) return Refused(UpperFault::kEmpty, text.At(p));
  if (code == kRen) {
    if (text.Look(p + 1) != kMin || text.Look(p + 2) != kBi) {
      return Refused(UpperFault::kBadCharacter, text.At(p));
    }
    if (kStrict) return Refused(UpperFault::kPrefixWritten, text.At(p));
    p += 3;
    code = text.Look(p);
    if (code == kColon) code = text.Look(++p);
    code = text.Resolve(code, p);
    if (code == kSpaceInside) return Refused(UpperFault::kGapAfterPrefix, text.At(p));
    if (code == kEnd) return Refused(UpperFault::kIncomplete, text.At(p));
  }

  // The integer part, up to and including 元.
  std::uint64_t integer = 0;  // the closed sections
  unsigned section = 0;       // the digits of the open one
  unsigned state = kStartState;
  // A verdict kept for the closing unit: its entry, and above it its offset.
  std::uint64_t held = 0;
  // What the fraction follows: 元 after a 元 digit that is not 0, 元 after a
  // 元 place of 0 in a non-zero amount (a 零 before 角 is then the writer's
  // choice), or nothing (under one yuan, written from 角 or 分).
  enum { kAfterYuan, kAfterYuanPlaceZero, kWithoutYuan } before_fraction;
  for (;;) {
    unsigned closer;
    bool after_unit_digit = false;
    if (IsDigit(code)) {
      // While three units remain, the unit after the digit and the one
      // after that are inside the text: one test of the end for both.
      const bool room = text.end - p >= 3;
      const unsigned unit = room ? text.LookInside(p + 1) : text.Look(p + 1);
      if (IsPlace(unit)) {
        const unsigned place = unit - (kShi - 1);
        unsigned next = tables.place[state][place];
        if (next >= kVerdict) {
          const Verdict& v = kAutomaton.verdicts[next - kVerdict];
          const std::size_t at = text.At(p) - (v.at == kAtZero) + (v.at == kAtUnit);
          if (v.held == kNow) return Refused(v.fault, at);
          held = next | at << 8;
          next = v.then;
        }
        section += code * kPlaceScale[place];
        state = next;
        p += 2;
        code = room ? text.LookInside(p) : text.Look(p);
        continue;
      }
      if (!IsCloser(unit)) {
        if (IsFraction(unit) && state - kStartState < 2) {
          // The first digit is 角's or 分's: an amount under one yuan, written
          // without 零元, and a 零 before it stands for nothing.
          if (state != kStartState) return Refused(UpperFault::kNeedlessZero, text.At(p) - 1);
          if (kStrict) return Refused(UpperFault::kZeroYuanLeftOut, text.At(p));
          before_fraction = kWithoutYuan;
          break;
        }
        return RefuseAfterIntegerDigit(text.Resolve(unit, p + 1), text.At(p + 1));
      }
      // The unit digit. Units out of order at the closing unit and a held
      // verdict come before what is wrong with the digit.
      const unsigned next = tables.place[state][0];
      if (next >= kVerdict) {
        return RefuseUnitDigit(kAutomaton.verdicts[next - kVerdict],
                               tables.close[State(ClosedOf(state), 0, false)][unit - kWan], unit,
                               text.At(p), held);
      }
      section += code;
      state = next;
      closer = unit;
      ++p;
      after_unit_digit = true;
    } else if (code == kZero) {
      const unsigned next = tables.zero[state];
      if (next >= kVerdict) {
        return Refused(kAutomaton.verdicts[next - kVerdict].fault, text.At(p));
      }
      state = next;
      code = text.Look(++p);
      continue;
    } else if (IsCloser(code)) {
      closer = code;
    } else {
      // 零 taken for the digit of a unit whose place is 0.
      if (ZeroOf(state) && (IsPlace(code) || IsFraction(code))) {
        return Refused(UpperFault::kUnitForZero, text.At(p));
      }
      return RefuseInInteger(text.Resolve(code, p), text.At(p));
    }

    // `p` is at the closing unit.
    const unsigned next = tables.close[state][closer - kWan];
    if (next >= kVerdict) return AtCloser(next, closer, text.At(p), held, true);
    if (held != 0) {
      if (HeldFor(held, closer)) {
        return Refused(kAutomaton.verdicts[(held & 0xFF) - kVerdict].fault, held >> 8);
      }
      held = 0;
    }
    integer += section * kSectionScale[closer - kWan];
    ++p;
    if (next == kDone) {
      before_fraction = integer != 0 && !after_unit_digit ? kAfterYuanPlaceZero : kAfterYuan;
      break;
    }
    section = 0;
    state = next;
    code = text.Look(p);
  }

  // After 元 (or at the first digit of an amount under one yuan): 整, or 角
  // and 分 with their digits, and the 零 the rules want.
  UpperReading reading;
  reading.amount.integer = integer;
  bool after_fen = false;
  code = text.Look(p);
  if (IsZheng(code)) {
    if (kStrict && code == kZhengAlt) return Refused(UpperFault::kZhengVariant, text.At(p));
  } else {
    bool fraction_zero = false;
    if (code == kZero) {
      fraction_zero = true;
      code = text.Look(++p);
      if (code == kZero) return Refused(UpperFault::kDoubleZero, text.At(p));
      if (IsZheng(code)) return Refused(UpperFault::kNeedlessZero, text.At(p) - 1);
    }
    if (!IsDigit(code)) {
      if (IsFraction(code)) {
        return Refused(fraction_zero ? UpperFault::kUnitForZero : UpperFault::kUnitWithoutDigit,
                       text.At(p));
      }
      return RefuseAfterYuan(text.Resolve(code, p), text.At(p), fraction_zero);
    }
    const unsigned unit = text.Look(p + 1);
    if (unit == kFen) {
      // 角 is 0: the 零 for it after 元 is never left out.
      if (!fraction_zero && before_fraction != kWithoutYuan) {
        return Refused(UpperFault::kMissingZero, text.At(p));
      }
      reading.amount.fen = code;
      reading.amount.places = 2;
      after_fen = true;
      p += 1;
    } else if (unit == kJiao) {
      if (fraction_zero) {
        if (before_fraction != kAfterYuanPlaceZero) {
          return Refused(UpperFault::kNeedlessZero, text.At(p) - 1);
        }
        if (kStrict) return Refused(UpperFault::kZeroAdded, text.At(p) - 1);
      }
      reading.amount.jiao = code;
      reading.amount.places = 1;
      p += 2;
      code = text.Look(p);
      if (IsDigit(code)) {
        const unsigned fen = text.Look(p + 1);
        if (fen == kJiao) return Refused(UpperFault::kUnitOrder, text.At(p + 1));
        if (fen != kFen) {
          return RefuseAfterFractionDigit(text.Resolve(fen, p + 1), text.At(p + 1));
        }
        reading.amount.fen = code;
        reading.amount.places = 2;
        after_fen = true;
        p += 1;
      } else if (IsZheng(code)) {
        if (kStrict && code == kZhengAlt) return Refused(UpperFault::kZhengVariant, text.At(p));
      } else {
        code = text.Resolve(code, p);
        if (!kStrict) {
          if (code == kEnd) return reading;
          if (code == kSpaceInside) return text.RefuseTextAfter(p);
        }
        return RefuseAfterJiao(code, text.At(p), kStrict);
      }
    } else {
      return RefuseAfterFractionDigit(text.Resolve(unit, p + 1), text.At(p + 1));
    }
  }
  // After 整 or 分 only the end may come.
  ++p;
  code = text.Resolve(text.Look(p), p);
  if (code == kEnd) return reading;
  if (after_fen && IsZheng(code)) return Refused(UpperFault::kZhengAfterFen, text.At(p));
  return text.RefuseTextAfter(p);
}

// As Talvok writes, a traditional form is a variant, named where it stands
// unless what comes before it breaks a rule. Nearly every text has none:
// read first as if there were none, and again only for a text refused that
// has one.
template <bool kCut>
UpperReading ReadAsTalvokWrites(const char16_t* s, const char16_t* end) {
  UpperReading reading = Read<true>(Text<kCut, false>{s, end});
  if (reading.fault != UpperFault::kNone) {
    const char16_t* first = s;
    while (first < end && SimplifiedOf(*first) == 0) ++first;
    if (first != end) {
      reading = Read<true>(Text<kCut, true>{s, end});
      const auto at = static_cast<std::size_t>(first - s);
      if (reading.fault == UpperFault::kNone || reading.offset > at) {
        reading = Refused(UpperFault::kTraditionalForm, at);
      }
    }
  }
  return reading;
}

template <bool kCut>
UpperReading ReadText(std::u16string_view text, UpperForms forms) {
  const char16_t* const s = text.data();
  const char16_t* const end = s + text.size();
  return forms == UpperForms::kAsTalvokWrites ? ReadAsTalvokWrites<kCut>(s, end)
                                              : Read<false>(Text<kCut, true>{s, end});
}

}  // namespace

UpperReading ReadUpperAmount(std::u16string_view text, UpperForms forms) noexcept {
  return ReadText<false>(text, forms);
}

UpperReading ReadUpperAmountStart(std::u16string_view start, UpperForms forms) noexcept {
  return ReadText<true>(start, forms);
}

namespace {

// The reason for each fault; @ stands for the unit named, # for its
// simplified form.
const char* Reason(UpperFault fault) {
  switch (fault) {
    case UpperFault::kNone:
      return "no fault";
    case UpperFault::kUnitWithoutDigit:
      return "a unit without its digit";
    case UpperFault::kUnitForZero:
      return "@ is not written when it is 0";
    case UpperFault::kEverydayNumeral:
      return "the everyday numeral @ instead of a financial one";
    case UpperFault::kMissingZheng:
      return "整 missing after 元";
    case UpperFault::kZhengAfterFen:
      return "@ after 分";
    case UpperFault::kDoubleZero:
      return "two 零 in a row";
    case UpperFault::kNeedlessZero:
      return "零 where none belongs";
    case UpperFault::kMissingZero:
      return "零 missing where the rules require one";
    case UpperFault::kUnitOrder:
      return "units out of order or repeated";
    case UpperFault::kEmptySection:
      return "@ after a section of zeros";
    case UpperFault::kTooManyDigits:
      return "more than 12 integer digits";
    case UpperFault::kGapAfterPrefix:
      return "a gap between 人民币 and the amount";
    case UpperFault::kEmpty:
      return "no amount";
    case UpperFault::kIncomplete:
      return "the amount is not complete";
    case UpperFault::kTwoDigits:
      return "two digits in a row";
    case UpperFault::kMissingUnit:
      return "角 or 分 missing after a digit";
    case UpperFault::kSpaceInside:
      return "a space inside the amount";
    case UpperFault::kTextAfterAmount:
      return "text after the end of the amount";
    case UpperFault::kMisplacedWord:
      return "a word out of place";
    case UpperFault::kBadCharacter:
      return "a character that is no part of an amount";
    case UpperFault::kPrefixWritten:
      return "人民币 before the amount";
    case UpperFault::kYuanVariant:
      return "@ where 元 is written";
    case UpperFault::kZhengVariant:
      return "正 where 整 is written";
    case UpperFault::kZhengLeftOut:
      return "整 left out after 角";
    case UpperFault::kZeroAdded:
      return "零 added here";
    case UpperFault::kZeroLeftOut:
      return "零 left out here";
    case UpperFault::kTraditionalForm:
      return "@ where # is written";
    case UpperFault::kZeroYuanLeftOut:
      return "零元 left out";
  }
  return "unknown fault";
}

// Appends `unit` in UTF-8, if there is room; nothing for 0.
void AppendUnit(UpperFaultText& out, char16_t unit) {
  if (unit == 0 || out.size + 3 > sizeof out.text) return;
  char* w = out.text + out.size;
  if (unit < 0x80) {
    *w = static_cast<char>(unit);
    out.size += 1;
  } else if (unit < 0x800) {
    w[0] = static_cast<char>(0xC0 | unit >> 6);
    w[1] = static_cast<char>(0x80 | (unit & 0x3F));
    out.size += 2;
  } else {
    w[0] = static_cast<char>(0xE0 | unit >> 12);
    w[1] = static_cast<char>(0x80 | (unit >> 6 & 0x3F));
    w[2] = static_cast<char>(0x80 | (unit & 0x3F));
    out.size += 3;
  }
}

}  // namespace

UpperFaultText DescribeUpperFault(const UpperReading& reading, std::u16string_view text) noexcept {
  UpperFaultText out;
  const char16_t unit = reading.offset < text.size() ? text[reading.offset] : char16_t{0};
  for (const char* c = Reason(reading.fault); *c != '\0'; ++c) {
    if (*c == '@') {
      AppendUnit(out, unit);
    } else if (*c == '#') {
      AppendUnit(out, SimplifiedOf(unit));
    } else if (out.size < sizeof out.text) {
      out.text[out.size++] = *c;
    }
  }
  return out;
}

std::size_t FormatAmountDigits(const UpperAmount& amount, char* out) noexcept {
  // Two digits at a time, from the right, into the end of a scratch block.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  char digits[kMaxAmountDigitsLength];
  char* const digits_end = digits + sizeof digits;
  char* d = digits_end;
  std::uint64_t integer = amount.integer % 1000000000000;  // at most 12 digits
  while (integer >= 100) {
    d -= 2;
    std::memcpy(d, kPairs + 2 * (integer % 100), 2);
    integer /= 100;
  }
  if (integer >= 10) {
    d -= 2;
    std::memcpy(d, kPairs + 2 * integer, 2);
  } else {
    *--d = static_cast<char>('0' + integer);
  }
  std::size_t length = static_cast<std::size_t>(digits_end - d);
  std::memcpy(out, d, length);
  if (amount.places >= 1) {
    out[length++] = '.';
    out[length++] = static_cast<char>('0' + amount.jiao % 10);
    if (amount.places >= 2) out[length++] = static_cast<char>('0' + amount.fen % 10);
  }
  return length;
}

}  // namespace talvok
