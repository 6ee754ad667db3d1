// The automaton that reads the integer part of an uppercase amount: its
// states, the zero rules it is built from (JudgePlace, JudgeZero,
// JudgeClose), and its tables, made at compile time.
//
// Internal to core/upper_reading*.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/upper_reading.h"
#include "core/upper_reading_units.h"

namespace talvok::reading {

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

inline constexpr Automaton kAutomaton = MakeAutomaton();
static_assert(kStates < kVerdict && kAutomaton.count <= 32, "entries fit a byte");

// A table entry is a state (below kDone), kDone, or a verdict (kVerdict and
// above).
constexpr bool IsVerdict(unsigned entry) { return entry >= kVerdict; }
constexpr const Verdict& VerdictOf(unsigned entry) { return kAutomaton.verdicts[entry - kVerdict]; }

}  // namespace talvok::reading
