#include "core/upper_reading.h"

#include <cstdint>

namespace talvok {

namespace {

// What a UTF-16 unit is to the reader.
enum Class : std::uint8_t {
  kOther,        // no part of an amount
  kDigit,        // 壹..玖, value 1..9
  kZero,         // 零
  kPlace,        // 拾佰仟, value 1..3: the place inside a section
  kSection,      // 万亿, value 1..2: how many sections follow
  kYuan,         // 元 (value 0) or 圆 (1)
  kFraction,     // 角 (value 1) or 分 (2)
  kZheng,        // 整 (value 0) or 正 (1)
  kPrefix,       // 人 民 币, value 0..2
  kColon,        // : or ：
  kEveryday,     // 一..九 十 百 千 两 〇
  kSpace,        // U+0020 or U+3000; a token is never of this class, but of:
  kSpaceInside,  // a space that has text after it
  kEnd,          // the end of the text, or the spaces that run up to it
};

// Every unit the reader knows, in a table indexed by a multiplicative hash
// that gives each of them its own slot: one multiply, one load and one
// compare per unit, in 512 bytes.
struct Entry {
  char16_t unit = 0;
  std::uint8_t cls = kOther;
  std::uint8_t value = 0;
};

constexpr int kHashBits = 7;
constexpr std::uint32_t kHashMultiplier = 0x5A709E9D;  // found by search; checked below

constexpr unsigned Slot(char16_t unit) {
  return static_cast<std::uint32_t>(unit * kHashMultiplier) >> (32 - kHashBits);
}

struct UnitTable {
  Entry slot[1 << kHashBits];
  bool collision = false;

  constexpr void Add(char16_t unit, Class cls, int value) {
    Entry& entry = slot[Slot(unit)];
    if (entry.cls != kOther) collision = true;
    entry = Entry{unit, cls, static_cast<std::uint8_t>(value)};
  }
};

constexpr UnitTable MakeUnitTable() {
  UnitTable table{};
  const char16_t digits[] = u"壹贰叁肆伍陆柒捌玖";
  for (int d = 0; d < 9; ++d) table.Add(digits[d], kDigit, d + 1);
  table.Add(u'零', kZero, 0);
  table.Add(u'拾', kPlace, 1);
  table.Add(u'佰', kPlace, 2);
  table.Add(u'仟', kPlace, 3);
  table.Add(u'万', kSection, 1);
  table.Add(u'亿', kSection, 2);
  table.Add(u'元', kYuan, 0);
  table.Add(u'圆', kYuan, 1);
  table.Add(u'角', kFraction, 1);
  table.Add(u'分', kFraction, 2);
  table.Add(u'整', kZheng, 0);
  table.Add(u'正', kZheng, 1);
  table.Add(u'人', kPrefix, 0);
  table.Add(u'民', kPrefix, 1);
  table.Add(u'币', kPrefix, 2);
  table.Add(u':', kColon, 0);
  table.Add(u'：', kColon, 0);
  table.Add(u' ', kSpace, 0);
  table.Add(u'\u3000', kSpace, 0);
  for (char16_t everyday : std::u16string_view(u"一二三四五六七八九十百千两〇")) {
    table.Add(everyday, kEveryday, 0);
  }
  return table;
}

constexpr UnitTable kUnits = MakeUnitTable();
static_assert(!kUnits.collision, "every known unit needs a slot of its own");

constexpr bool IsSpace(char16_t unit) { return unit == u' ' || unit == u'\u3000'; }

struct Token {
  Class cls;
  unsigned value;
  std::size_t at;  // index of the unit in the text
};

// A verdict kept until the section it depends on is known.
struct Pending {
  UpperFault fault = UpperFault::kNone;
  std::size_t at = 0;
};

constexpr std::uint64_t kSectionScale[3] = {1, 10000, 100000000};
constexpr unsigned kPlaceScale[4] = {1, 10, 100, 1000};

// The places are counted inside a section: 0 for the unit digit, 3 for 仟.
// Sections are told apart by the unit that closes them, so until that unit
// comes the reader knows which sections the digits may still belong to:
// after 万 only the last; after 亿 the 万 section or the last; before any
// section unit, any of them. The only verdict that depends on which one is
// a 零 before a 仟 digit right after 亿; it waits in `if_wan_`/`if_yuan_`.
class Reader {
 public:
  Reader(std::u16string_view text, UpperForms forms, bool cut)
      : s_(text.data()),
        size_(text.size()),
        strict_(forms == UpperForms::kAsTalvokWrites),
        cut_(cut) {}

  UpperReading Read() {
    while (i_ < size_ && IsSpace(s_[i_])) ++i_;
    Token t = Next();
    if (t.cls == kEnd) return Refused(UpperFault::kEmpty, t.at);
    if (t.cls == kPrefix && t.value == 0) {
      if (!ReadPrefix(t.at)) return result_;
      t = Next();
      if (t.cls == kColon) t = Next();
      if (t.cls == kSpaceInside) return Refused(UpperFault::kGapAfterPrefix, t.at);
      if (t.cls == kEnd) return Refused(UpperFault::kIncomplete, t.at);
    }
    if (ReadInteger(t) && ReadFraction()) result_.amount.integer = integer_;
    return result_;
  }

 private:
  Token Next() {
    if (i_ == size_) return Token{cut_ ? kOther : kEnd, 0, i_};
    const char16_t unit = s_[i_];
    const Entry& entry = kUnits.slot[Slot(unit)];
    const Class cls = entry.unit == unit ? static_cast<Class>(entry.cls) : kOther;
    if (cls == kSpace) return SpaceToken();
    return Token{cls, entry.value, i_++};
  }

  // A space is around the text when only spaces follow it to the end; a cut
  // text always has more after it.
  Token SpaceToken() {
    const std::size_t at = i_;
    if (!cut_) {
      std::size_t j = i_ + 1;
      while (j < size_ && IsSpace(s_[j])) ++j;
      if (j == size_) {
        i_ = size_;
        return Token{kEnd, 0, at};
      }
    }
    return Token{kSpaceInside, 0, at};
  }

  bool Refuse(UpperFault fault, std::size_t at) {
    result_.fault = fault;
    result_.offset = at;
    result_.amount = UpperAmount{};
    return false;
  }
  UpperReading Refused(UpperFault fault, std::size_t at) {
    Refuse(fault, at);
    return result_;
  }

  // 人 has been read at `at`; 民币 must follow.
  bool ReadPrefix(std::size_t at) {
    const Token min = Next();
    if (min.cls != kPrefix || min.value != 1) return Refuse(UpperFault::kBadCharacter, at);
    const Token bi = Next();
    if (bi.cls != kPrefix || bi.value != 2) return Refuse(UpperFault::kBadCharacter, at);
    if (strict_) return Refuse(UpperFault::kPrefixWritten, at);
    return true;
  }

  // From the first word of the amount up to and including 元.
  bool ReadInteger(Token t) {
    for (;;) {
      switch (t.cls) {
        case kDigit: {
          const Token unit = Next();
          if (unit.cls == kPlace) {
            if (!Place(unit.value, t, unit.at)) return false;
            break;
          }
          if (unit.cls == kSection || unit.cls == kYuan) {
            if (!Close(unit, &t)) return false;
            if (unit.cls == kYuan) return true;
            break;
          }
          return RefuseAfterIntegerDigit(unit);
        }
        case kZero:
          if (zero_) return Refuse(UpperFault::kDoubleZero, t.at);
          // After 拾 the section has no place left for a zero and a digit.
          if (last_place_ == 1) return Refuse(UpperFault::kNeedlessZero, t.at);
          zero_ = true;
          zero_at_ = t.at;
          break;
        case kSection:
        case kYuan:
          if (!Close(t, nullptr)) return false;
          if (t.cls == kYuan) return true;
          break;
        default:
          return RefuseInInteger(t);
      }
      t = Next();
    }
  }

  // `digit` turns out to stand at `place` of its section, as `unit_at` (its
  // place unit, or the section unit or 元 after it) shows.
  bool Place(unsigned place, const Token& digit, std::size_t unit_at) {
    if (last_place_ < 4) {
      // Within a section: places fall, and a zero run between says one 零.
      if (place >= last_place_) return Refuse(UpperFault::kUnitOrder, unit_at);
      if (last_place_ - place == 1) {
        if (zero_) return Refuse(UpperFault::kNeedlessZero, zero_at_);
      } else if (!zero_) {
        return Refuse(UpperFault::kMissingZero, digit.at);
      }
    } else if (closed_ == 3) {
      // The first digit of the amount: no zero comes before it.
      if (zero_) return Refuse(UpperFault::kNeedlessZero, zero_at_);
    } else if (closed_ == 1) {
      // First digit after 万. Zeros between it and the last digit before
      // 万 that end at the 万 place (it is the 仟 digit) may be said or not;
      // any other run must be said.
      if (place == 3) {
        if (zero_) {
          if (low_place_ == 0) return Refuse(UpperFault::kNeedlessZero, zero_at_);
          if (strict_) return Refuse(UpperFault::kZeroAdded, zero_at_);
        }
      } else if (!zero_) {
        return Refuse(UpperFault::kMissingZero, digit.at);
      }
    } else {
      // First digit after 亿, in the 万 section or the last one. Below 仟 a
      // zero run lies before it either way. At 仟 the run ends at the 亿 place
      // (万 section) or at the 万 place (last section, where Talvok says it
      // because the 万 section is all zeros).
      if (place == 3) {
        if (zero_) {
          if (low_place_ == 0) {
            if_wan_ = Pending{UpperFault::kNeedlessZero, zero_at_};
          } else if (strict_) {
            if_wan_ = Pending{UpperFault::kZeroAdded, zero_at_};
          }
        } else if (strict_) {
          if_yuan_ = Pending{UpperFault::kZeroLeftOut, digit.at};
        }
      } else if (!zero_) {
        return Refuse(UpperFault::kMissingZero, digit.at);
      }
    }
    last_place_ = place;
    section_ += digit.value * kPlaceScale[place];
    zero_ = false;
    return true;
  }

  // `closer` is 万, 亿 or 元, after `digit` (its unit digit) or after a place
  // unit, a 零, a section unit or nothing when `digit` is null.
  bool Close(const Token& closer, const Token* digit) {
    const unsigned section = closer.cls == kSection ? closer.value : 0;
    if (section == 2 && closed_ != 3) {
      return Refuse(closed_ == 1 ? UpperFault::kTooManyDigits : UpperFault::kUnitOrder, closer.at);
    }
    if (section == 1 && closed_ == 1) return Refuse(UpperFault::kUnitOrder, closer.at);
    if (closed_ == 2) {
      const Pending& pending = section == 1 ? if_wan_ : if_yuan_;
      if (pending.fault != UpperFault::kNone) return Refuse(pending.fault, pending.at);
    }
    if (digit != nullptr) {
      if (!Place(0, *digit, closer.at)) return false;
    } else if (zero_) {
      // A 零 with no digit after it: at the end of a section it says
      // nothing; alone in a section it stands for the section, which the
      // rules leave out; alone before 元 it is the zero amount.
      if (last_place_ < 4 || (section == 0 && closed_ != 3)) {
        return Refuse(UpperFault::kNeedlessZero, zero_at_);
      }
      if (section != 0) return Refuse(UpperFault::kEmptySection, closer.at);
    } else if (last_place_ == 4) {
      if (closed_ == 3) return Refuse(UpperFault::kUnitWithoutDigit, closer.at);
      if (section != 0) return Refuse(UpperFault::kEmptySection, closer.at);
    }
    integer_ += section_ * kSectionScale[section];
    if (section == 0) {
      if (strict_ && closer.value == 1) return Refuse(UpperFault::kYuanVariant, closer.at);
      return true;
    }
    closed_ = section;
    low_place_ = last_place_;
    last_place_ = 4;
    section_ = 0;
    if_wan_ = if_yuan_ = Pending{};
    return true;
  }

  bool RefuseAfterIntegerDigit(const Token& t) {
    switch (t.cls) {
      case kDigit:
        return Refuse(UpperFault::kTwoDigits, t.at);
      case kZero:  // after a unit digit nothing is left for a zero to fill
        return Refuse(UpperFault::kNeedlessZero, t.at);
      case kFraction:  // 伍角 before 元
        return Refuse(UpperFault::kUnitOrder, t.at);
      default:
        return RefuseInInteger(t);
    }
  }

  bool RefuseInInteger(const Token& t) {
    switch (t.cls) {
      case kPlace:
      case kFraction:
        return Refuse(UpperFault::kUnitWithoutDigit, t.at);
      case kEveryday:
        return Refuse(UpperFault::kEverydayNumeral, t.at);
      case kZheng:
      case kPrefix:
      case kColon:
        return Refuse(UpperFault::kMisplacedWord, t.at);
      case kSpaceInside:
        return Refuse(UpperFault::kSpaceInside, t.at);
      case kEnd:
        return Refuse(UpperFault::kIncomplete, t.at);
      default:
        return Refuse(UpperFault::kBadCharacter, t.at);
    }
  }

  // After 元: 整, or 角 and 分 with their digits, and the 零 the rules want.
  bool ReadFraction() {
    UpperAmount& amount = result_.amount;
    Token t = Next();
    if (t.cls == kZheng) return Zheng(t) && Finish(false);
    bool zero = false;
    std::size_t zero_at = 0;
    if (t.cls == kZero) {
      zero = true;
      zero_at = t.at;
      t = Next();
      if (t.cls == kZero) return Refuse(UpperFault::kDoubleZero, t.at);
      if (t.cls == kZheng) return Refuse(UpperFault::kNeedlessZero, zero_at);
    }
    if (t.cls != kDigit) return RefuseAfterYuan(t, zero);
    const Token unit = Next();
    if (unit.cls != kFraction) return RefuseAfterFractionDigit(unit);
    if (unit.value == 2) {
      // 角 is 0: the 零 for it is never left out.
      if (!zero) return Refuse(UpperFault::kMissingZero, t.at);
      amount.fen = t.value;
      amount.places = 2;
      return Finish(true);
    }
    if (zero) {
      // Allowed only for zeros that end at the 元 place of a non-zero amount.
      if (integer_ == 0 || integer_ % 10 != 0) return Refuse(UpperFault::kNeedlessZero, zero_at);
      if (strict_) return Refuse(UpperFault::kZeroAdded, zero_at);
    }
    amount.jiao = t.value;
    amount.places = 1;

    const Token next = Next();
    switch (next.cls) {
      case kZheng:
        return Zheng(next) && Finish(false);
      case kDigit: {
        const Token fen = Next();
        if (fen.cls != kFraction) return RefuseAfterFractionDigit(fen);
        if (fen.value == 1) return Refuse(UpperFault::kUnitOrder, fen.at);
        amount.fen = next.value;
        amount.places = 2;
        return Finish(true);
      }
      case kZero:
        return Refuse(UpperFault::kNeedlessZero, next.at);
      case kFraction:
        return Refuse(UpperFault::kUnitWithoutDigit, next.at);
      case kPlace:
      case kSection:
      case kYuan:
        return Refuse(UpperFault::kUnitOrder, next.at);
      case kEveryday:
        return Refuse(UpperFault::kEverydayNumeral, next.at);
      default:
        // The amount may end here; Talvok writes 整 after it.
        if (strict_) return Refuse(UpperFault::kZhengLeftOut, next.at);
        return next.cls == kEnd || Refuse(UpperFault::kTextAfterAmount, next.at);
    }
  }

  bool Zheng(const Token& t) {
    return !(strict_ && t.value == 1) || Refuse(UpperFault::kZhengVariant, t.at);
  }

  // After 整 or 分 only the end may come.
  bool Finish(bool after_fen) {
    const Token t = Next();
    if (t.cls == kEnd) return true;
    if (after_fen && t.cls == kZheng) return Refuse(UpperFault::kZhengAfterFen, t.at);
    return Refuse(UpperFault::kTextAfterAmount, t.at);
  }

  // `t` follows 元, or 元零, and is neither a digit nor 整.
  bool RefuseAfterYuan(const Token& t, bool zero) {
    switch (t.cls) {
      case kEnd:
        return Refuse(zero ? UpperFault::kIncomplete : UpperFault::kMissingZheng, t.at);
      case kFraction:
        return Refuse(UpperFault::kUnitWithoutDigit, t.at);
      case kPlace:
      case kSection:
      case kYuan:
        return Refuse(UpperFault::kUnitOrder, t.at);
      default:
        return RefuseInInteger(t);
    }
  }

  // `t` follows a digit after 元 and is not 角 or 分.
  bool RefuseAfterFractionDigit(const Token& t) {
    switch (t.cls) {
      case kDigit:
        return Refuse(UpperFault::kTwoDigits, t.at);
      case kEveryday:
        return Refuse(UpperFault::kEverydayNumeral, t.at);
      case kSpaceInside:
        return Refuse(UpperFault::kSpaceInside, t.at);
      case kOther:
        return Refuse(UpperFault::kBadCharacter, t.at);
      default:
        return Refuse(UpperFault::kMissingUnit, t.at);
    }
  }

  const char16_t* const s_;
  const std::size_t size_;
  const bool strict_;
  const bool cut_;
  std::size_t i_ = 0;
  UpperReading result_;

  std::uint64_t integer_ = 0;  // the closed sections
  unsigned section_ = 0;       // the digits of the open section
  unsigned closed_ = 3;        // sections that may follow the last section unit: 3 before any
  unsigned last_place_ = 4;    // place of the last digit of the open section; 4: none yet
  unsigned low_place_ = 0;     // place of the last digit before the last section unit
  bool zero_ = false;          // a 零 waits for its digit
  std::size_t zero_at_ = 0;
  Pending if_wan_;   // the verdict on the first digit after 亿 if 万 closes its section
  Pending if_yuan_;  // the same if 元 closes it
};

}  // namespace

UpperReading ReadUpperAmount(std::u16string_view text, UpperForms forms) noexcept {
  return Reader(text, forms, false).Read();
}

UpperReading ReadUpperAmountStart(std::u16string_view start, UpperForms forms) noexcept {
  return Reader(start, forms, true).Read();
}

const char* DescribeUpperFault(UpperFault fault) noexcept {
  switch (fault) {
    case UpperFault::kNone:
      return "no fault";
    case UpperFault::kUnitWithoutDigit:
      return "a unit without its digit";
    case UpperFault::kEverydayNumeral:
      return "an everyday numeral instead of a financial one";
    case UpperFault::kMissingZheng:
      return "整 missing after 元";
    case UpperFault::kZhengAfterFen:
      return "整 after 分";
    case UpperFault::kDoubleZero:
      return "two 零 in a row";
    case UpperFault::kNeedlessZero:
      return "零 where none belongs";
    case UpperFault::kMissingZero:
      return "零 missing where the rules require one";
    case UpperFault::kUnitOrder:
      return "units out of order or repeated";
    case UpperFault::kEmptySection:
      return "a section unit after an all-zero section";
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
      return "圆 where 元 is written";
    case UpperFault::kZhengVariant:
      return "正 where 整 is written";
    case UpperFault::kZhengLeftOut:
      return "整 left out after 角";
    case UpperFault::kZeroAdded:
      return "零 added here";
    case UpperFault::kZeroLeftOut:
      return "零 left out here";
  }
  return "unknown fault";
}

std::size_t FormatAmountDigits(const UpperAmount& amount, char* out) noexcept {
  char digits[kMaxAmountDigitsLength];
  std::size_t n = 0;
  std::uint64_t integer = amount.integer;
  do {
    digits[n++] = static_cast<char>('0' + integer % 10);
    integer /= 10;
  } while (integer != 0 && n < 12);
  std::size_t length = 0;
  while (n > 0) out[length++] = digits[--n];
  if (amount.places >= 1) {
    out[length++] = '.';
    out[length++] = static_cast<char>('0' + amount.jiao % 10);
    if (amount.places >= 2) out[length++] = static_cast<char>('0' + amount.fen % 10);
  }
  return length;
}

}  // namespace talvok
