// The reader of uppercase amounts: one pass from left to right, in four
// steps (Reader::Read). How a unit is seen is in upper_reading_units.h, the
// automaton that judges the integer part in upper_reading_automaton.h, the
// words of a refusal in upper_reading_text.cpp.

#include "core/upper_reading.h"

#include <cstdint>

#include "core/upper_reading_automaton.h"
#include "core/upper_reading_units.h"

namespace talvok {

namespace {

using namespace reading;  // NOLINT: the reader's own vocabulary

// The reader takes every section up to 亿's thousands, as many digits as an
// amount may have; with fewer it would need a bound of its own, or it would
// read amounts that FormatAmountDigits cannot write.
static_assert(kMaxIntegerDigits == 12, "the reader's sections end at 亿");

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

// Where a verdict found at the digit at `digit_at` is named.
constexpr std::size_t NamedAt(const Verdict& v, std::size_t digit_at) {
  return digit_at - (v.at == kAtZero) + (v.at == kAtUnit);
}

// A verdict the automaton keeps for the next closing unit (see Held): its
// table entry (0 when none is kept) and where it is named.
struct HeldVerdict {
  unsigned entry = 0;
  std::size_t at = 0;

  // Whether it is kept and applies at `closer`.
  bool AppliesAt(unsigned closer) const {
    return entry != 0 && VerdictOf(entry).held == (closer == kWan ? kIfWan : kIfYuan);
  }
  UpperReading Refusal() const { return Refused(VerdictOf(entry).fault, at); }
};

// The refusal at a closing unit whose table entry is a fault: units out of
// order first, then a held verdict, then (with `rest`) the entry's fault;
// kNone when there is none of these.
UpperReading AtCloser(unsigned entry, unsigned closer, std::size_t closer_at, HeldVerdict held,
                      bool rest) {
  const Verdict& v = VerdictOf(entry);
  if (IsOrderFault(v.fault)) return Refused(v.fault, closer_at);
  if (held.AppliesAt(closer)) return held.Refusal();
  if (rest) return Refused(v.fault, v.at == kAtZero ? closer_at - 1 : closer_at);
  return UpperReading{};
}

// A unit digit that breaks a rule, before `closer`, whose entry in the close
// table is `order`; what comes first there (units out of order, a held
// verdict) is named first.
UpperReading RefuseUnitDigit(const Verdict& digit, unsigned order, unsigned closer,
                             std::size_t digit_at, HeldVerdict held) {
  if (IsVerdict(order)) {
    const UpperReading first = AtCloser(order, closer, digit_at + 1, held, false);
    if (first.fault != UpperFault::kNone) return first;
  } else if (held.AppliesAt(closer)) {
    return held.Refusal();
  }
  return Refused(digit.fault, NamedAt(digit, digit_at));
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

// What the fraction follows: 元 after a 元 digit that is not 0, 元 after a
// 元 place of 0 in a non-zero amount (a 零 before 角 is then the writer's
// choice), or nothing (under one yuan, written from 角 or 分).
enum class BeforeFraction { kAfterYuan, kAfterYuanPlaceZero, kWithoutYuan };

// One pass from left to right over `text`, in four steps: 人民币 and its
// colon, the integer part up to 元 through the automaton, 角 and 分 or 整,
// and the end. Each step returns true to go on, false once reading_ holds
// the verdict: a refusal, or (after 角 without 整) the amount.
template <bool kStrict, bool kSigns, class AnyText>
class Reader {
 public:
  explicit Reader(const AnyText& text) : text_(text), p_(text.s) {}

  UpperReading Read() {
    if (ReadPrefix() && ReadInteger() && ReadFraction()) ReadEnd();
    if constexpr (kSigns) FinishSign();
    return reading_;
  }

 private:
  // How one element of the integer part ends the loop over them.
  enum class Next { kMore, kDone, kStop };

  const IntegerTables& tables() const { return kAutomaton.tables[kStrict]; }
  std::size_t At() const { return text_.At(p_); }
  std::size_t At(const char16_t* p) const { return text_.At(p); }

  bool Refuse(UpperFault fault, std::size_t at) {
    reading_ = Refused(fault, at);
    return false;
  }
  bool Refuse(const UpperReading& refusal) {
    reading_ = refusal;
    return false;
  }
  Next Stop(UpperFault fault, std::size_t at) {
    reading_ = Refused(fault, at);
    return Next::kStop;
  }
  Next Stop(const UpperReading& refusal) {
    reading_ = refusal;
    return Next::kStop;
  }

  // After the reading, where signs are read: a 负 anywhere but before the
  // amount is out of place, and one before zero is refused.
  void FinishSign() {
    if (reading_.fault == UpperFault::kBadCharacter &&
        text_.Look(text_.s + reading_.offset) == kFu) {
      reading_.fault = UpperFault::kMisplacedWord;
    }
    if (sign_ != nullptr && reading_.fault == UpperFault::kNone) {
      const UpperAmount& a = reading_.amount;
      if (a.integer == 0 && a.jiao == 0 && a.fen == 0) {
        Refuse(UpperFault::kNegativeZero, At(sign_));
      } else {
        reading_.amount.negative = true;
      }
    }
  }

  // Step 1: the spaces before the text, 人民币 and its colon, and 负.
  bool ReadPrefix() {
    code_ = text_.Look(p_);
    if (code_ == kSpace) {
      while (p_ < text_.end && IsSpace(*p_)) ++p_;
      code_ = text_.Look(p_);
    }
    if (code_ == kEnd) return Refuse(UpperFault::kEmpty, At());
    if (code_ != kRen) return ReadSign();
    if (text_.Look(p_ + 1) != kMin || text_.Look(p_ + 2) != kBi) {
      return Refuse(UpperFault::kBadCharacter, At());
    }
    if (kStrict) return Refuse(UpperFault::kPrefixWritten, At());
    p_ += 3;
    code_ = text_.Look(p_);
    if (code_ == kColon) code_ = text_.Look(++p_);
    code_ = text_.Resolve(code_, p_);
    if (code_ == kSpaceInside) return Refuse(UpperFault::kGapAfterPrefix, At());
    if (code_ == kEnd) return Refuse(UpperFault::kIncomplete, At());
    return ReadSign();
  }

  // 负, where it may stand, when signs are read (otherwise it is a character
  // like any other that no amount has, refused as the amount is read); only
  // as a variant when just what Talvok writes by default is taken.
  bool ReadSign() {
    if (!kSigns || code_ != kFu) return true;
    if (kStrict) return Refuse(UpperFault::kNegativeWritten, At());
    sign_ = p_;
    ++p_;
    code_ = text_.Resolve(text_.Look(p_), p_);
    if (code_ == kSpaceInside) return Refuse(UpperFault::kSpaceInside, At());
    if (code_ == kEnd) return Refuse(UpperFault::kIncomplete, At());
    return true;
  }

  // Step 2: the integer part, up to and including 元 (or up to the first
  // digit of an amount under one yuan), one element at a time: a digit with
  // the unit after it, a 零, or a unit that closes a section.
  bool ReadInteger() {
    for (;;) {
      Next next;
      if (IsDigit(code_)) {
        next = ReadDigit();
      } else if (code_ == kZero) {
        next = ReadZero();
      } else if (IsCloser(code_)) {
        next = Close(code_, false);
      } else {
        // 零 taken for the digit of a unit whose place is 0.
        if (ZeroOf(state_) && (IsPlace(code_) || IsFraction(code_))) {
          return Refuse(UpperFault::kUnitForZero, At());
        }
        return Refuse(RefuseInInteger(text_.Resolve(code_, p_), At()));
      }
      if (next != Next::kMore) return next == Next::kDone;
    }
  }

  // A digit, and the unit after it: a place unit, a closing unit (the unit
  // digit), or 角 or 分 for an amount under one yuan.
  Next ReadDigit() {
    // While three units remain, the unit after the digit and the one after
    // that are inside the text: one test of the end for both.
    const bool room = text_.end - p_ >= 3;
    const unsigned unit = room ? text_.LookInside(p_ + 1) : text_.Look(p_ + 1);
    if (IsPlace(unit)) {
      const unsigned place = unit - (kShi - 1);
      unsigned next = tables().place[state_][place];
      if (IsVerdict(next)) {
        const Verdict& v = VerdictOf(next);
        const std::size_t at = NamedAt(v, At());
        if (v.held == kNow) return Stop(v.fault, at);
        held_ = {next, at};
        next = v.then;
      }
      section_ += code_ * kPlaceScale[place];
      state_ = next;
      p_ += 2;
      code_ = room ? text_.LookInside(p_) : text_.Look(p_);
      return Next::kMore;
    }
    if (IsCloser(unit)) return ReadUnitDigit(unit);
    if (IsFraction(unit) && state_ - kStartState < 2) {
      // The first digit is 角's or 分's: an amount under one yuan, written
      // without 零元, and a 零 before it stands for nothing.
      if (state_ != kStartState) return Stop(UpperFault::kNeedlessZero, At() - 1);
      if (kStrict) return Stop(UpperFault::kZeroYuanLeftOut, At());
      before_fraction_ = BeforeFraction::kWithoutYuan;
      return Next::kDone;
    }
    return Stop(RefuseAfterIntegerDigit(text_.Resolve(unit, p_ + 1), text_.At(p_ + 1)));
  }

  // The unit digit, before `closer`. Units out of order at the closing unit
  // and a held verdict come before what is wrong with the digit.
  Next ReadUnitDigit(unsigned closer) {
    const unsigned next = tables().place[state_][0];
    if (IsVerdict(next)) {
      const unsigned order = tables().close[State(ClosedOf(state_), 0, false)][closer - kWan];
      return Stop(RefuseUnitDigit(VerdictOf(next), order, closer, At(), held_));
    }
    section_ += code_;
    state_ = next;
    ++p_;
    return Close(closer, true);
  }

  Next ReadZero() {
    const unsigned next = tables().zero[state_];
    if (IsVerdict(next)) return Stop(VerdictOf(next).fault, At());
    state_ = next;
    code_ = text_.Look(++p_);
    return Next::kMore;
  }

  // The closing unit `closer` at `p_`: it closes a section, or with 元 the
  // integer part.
  Next Close(unsigned closer, bool after_unit_digit) {
    const unsigned next = tables().close[state_][closer - kWan];
    if (IsVerdict(next)) return Stop(AtCloser(next, closer, At(), held_, true));
    if (held_.AppliesAt(closer)) return Stop(held_.Refusal());
    held_ = {};
    integer_ += section_ * kSectionScale[closer - kWan];
    ++p_;
    if (next == kDone) {
      before_fraction_ = integer_ != 0 && !after_unit_digit ? BeforeFraction::kAfterYuanPlaceZero
                                                            : BeforeFraction::kAfterYuan;
      return Next::kDone;
    }
    section_ = 0;
    state_ = next;
    code_ = text_.Look(p_);
    return Next::kMore;
  }

  // Step 3: after 元 (or at the first digit of an amount under one yuan):
  // 整, or 角 and 分 with their digits, and the 零 the rules want.
  bool ReadFraction() {
    reading_.amount.integer = integer_;
    code_ = text_.Look(p_);
    if (IsZheng(code_)) return ReadZheng();
    bool fraction_zero = false;
    if (code_ == kZero) {
      fraction_zero = true;
      code_ = text_.Look(++p_);
      if (code_ == kZero) return Refuse(UpperFault::kDoubleZero, At());
      if (IsZheng(code_)) return Refuse(UpperFault::kNeedlessZero, At() - 1);
    }
    if (!IsDigit(code_)) {
      if (IsFraction(code_)) {
        return Refuse(fraction_zero ? UpperFault::kUnitForZero : UpperFault::kUnitWithoutDigit,
                      At());
      }
      return Refuse(RefuseAfterYuan(text_.Resolve(code_, p_), At(), fraction_zero));
    }
    const unsigned unit = text_.Look(p_ + 1);
    if (unit == kFen) {
      // 角 is 0: the 零 for it after 元 is never left out.
      if (!fraction_zero && before_fraction_ != BeforeFraction::kWithoutYuan) {
        return Refuse(UpperFault::kMissingZero, At());
      }
      return ReadFen();
    }
    if (unit != kJiao) {
      return Refuse(RefuseAfterFractionDigit(text_.Resolve(unit, p_ + 1), text_.At(p_ + 1)));
    }
    if (fraction_zero) {
      if (before_fraction_ != BeforeFraction::kAfterYuanPlaceZero) {
        return Refuse(UpperFault::kNeedlessZero, At() - 1);
      }
      if (kStrict) return Refuse(UpperFault::kZeroAdded, At() - 1);
    }
    return ReadJiao();
  }

  // 整 or 正 at `p_`.
  bool ReadZheng() {
    if (kStrict && code_ == kZhengAlt) return Refuse(UpperFault::kZhengVariant, At());
    return true;
  }

  // The digit at `p_`, with 分 after it.
  bool ReadFen() {
    reading_.amount.fen = code_;
    reading_.amount.places = 2;
    after_fen_ = true;
    p_ += 1;
    return true;
  }

  // The digit at `p_`, with 角 after it; then 分 and its digit, 整, or (as
  // the rules allow) the end.
  bool ReadJiao() {
    reading_.amount.jiao = code_;
    reading_.amount.places = 1;
    p_ += 2;
    code_ = text_.Look(p_);
    if (IsDigit(code_)) {
      const unsigned fen = text_.Look(p_ + 1);
      if (fen == kJiao) return Refuse(UpperFault::kUnitOrder, text_.At(p_ + 1));
      if (fen != kFen) {
        return Refuse(RefuseAfterFractionDigit(text_.Resolve(fen, p_ + 1), text_.At(p_ + 1)));
      }
      return ReadFen();
    }
    if (IsZheng(code_)) return ReadZheng();
    code_ = text_.Resolve(code_, p_);
    if (!kStrict) {
      if (code_ == kEnd) return false;  // the amount, without 整
      if (code_ == kSpaceInside) return Refuse(text_.RefuseTextAfter(p_));
    }
    return Refuse(RefuseAfterJiao(code_, At(), kStrict));
  }

  // Step 4: after 整 or 分 only the end may come.
  void ReadEnd() {
    ++p_;
    code_ = text_.Resolve(text_.Look(p_), p_);
    if (code_ == kEnd) return;
    if (after_fen_ && IsZheng(code_)) {
      Refuse(UpperFault::kZhengAfterFen, At());
      return;
    }
    Refuse(text_.RefuseTextAfter(p_));
  }

  const AnyText text_;
  const char16_t* p_;  // the unit being read
  unsigned code_ = 0;  // its code
  UpperReading reading_;
  // The integer part: the closed sections, and the digits of the open one.
  std::uint64_t integer_ = 0;
  unsigned section_ = 0;
  unsigned state_ = kStartState;  // of the automaton
  HeldVerdict held_;
  BeforeFraction before_fraction_ = BeforeFraction::kAfterYuan;
  bool after_fen_ = false;
  const char16_t* sign_ = nullptr;  // where it stands, when it does
};

// Inlined into its callers, as a reader of a few dozen units should be;
// built for size (TALVOK_SIZE_FIRST), each kind of reader once.
#ifdef TALVOK_SIZE_FIRST
#define TALVOK_READER_INLINE [[gnu::noinline]]
#else
#define TALVOK_READER_INLINE [[gnu::always_inline]] inline
#endif
template <bool kStrict, bool kSigns, class AnyText>
TALVOK_READER_INLINE UpperReading Read(const AnyText text) {
  return Reader<kStrict, kSigns, AnyText>(text).Read();
}
template <bool kCut, bool kTraditional>
auto TextOf(const char16_t* s, const char16_t* end) {
#ifdef TALVOK_SIZE_FIRST
  return FlexText{s, end, kCut, kTraditional};
#else
  return Text<kCut, kTraditional>{s, end};
#endif
}
// As Talvok writes, a traditional form is a variant, named where it stands
// unless what comes before it breaks a rule. Nearly every text has none:
// read first as if there were none, and again only for a text refused that
// has one.
// The second reading of ReadAsTalvokWrites, which nearly no text needs: out
// of line, so that the first stays inlined in its caller.
template <bool kCut, bool kSigns>
[[gnu::noinline]] UpperReading ReadInBothScripts(const char16_t* s, const char16_t* end) {
  return Read<true, kSigns>(TextOf<kCut, true>(s, end));
}

template <bool kCut, bool kSigns>
UpperReading ReadAsTalvokWrites(const char16_t* s, const char16_t* end) {
  UpperReading reading = Read<true, kSigns>(TextOf<kCut, false>(s, end));
  if (reading.fault != UpperFault::kNone) {
    const char16_t* first = s;
    while (first < end && SimplifiedOf(*first) == 0) ++first;
    if (first != end) {
      reading = ReadInBothScripts<kCut, kSigns>(s, end);
      const auto at = static_cast<std::size_t>(first - s);
      if (reading.fault == UpperFault::kNone || reading.offset > at) {
        reading = Refused(UpperFault::kTraditionalForm, at);
      }
    }
  }
  return reading;
}

template <bool kCut, bool kSigns>
[[gnu::always_inline]] inline UpperReading ReadText(std::u16string_view text, UpperForms forms) {
  const char16_t* const s = text.data();
  const char16_t* const end = s + text.size();
  return forms == UpperForms::kAsTalvokWrites ? ReadAsTalvokWrites<kCut, kSigns>(s, end)
                                              : Read<false, kSigns>(TextOf<kCut, true>(s, end));
}

}  // namespace

// With signs or without, each its own reader, so that the reading without
// them (the dialogs' and the page's) is exactly what it was.
UpperReading ReadUpperAmount(std::u16string_view text, UpperForms forms) noexcept {
  return ReadText<false, false>(text, forms);
}

UpperReading ReadUpperAmountStart(std::u16string_view start, UpperForms forms) noexcept {
  return ReadText<true, false>(start, forms);
}

UpperReading ReadUpperAmount(std::u16string_view text, UpperForms forms,
                             UpperSigns signs) noexcept {
  if (signs == UpperSigns::kPositive) return ReadUpperAmount(text, forms);
  return ReadText<false, true>(text, forms);
}

UpperReading ReadUpperAmountStart(std::u16string_view start, UpperForms forms,
                                  UpperSigns signs) noexcept {
  if (signs == UpperSigns::kPositive) return ReadUpperAmountStart(start, forms);
  return ReadText<true, true>(start, forms);
}

}  // namespace talvok
