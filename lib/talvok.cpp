// The C interface (include/talvok/talvok.h) over core/: each text is
// gathered as talvok-cli gathers a line (core/line_text.h), so that every
// answer, fault and place is the one talvok-cli gives. Built without
// exceptions and run-time type information, and allocating nothing: the
// library needs nothing from the C++ run-time.
#include "talvok/talvok.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/amount_rules.h"
#include "core/chinese_fault_text.h"
#include "core/date_rule.h"
#include "core/line_text.h"
#include "core/pair_check.h"
#include "core/upper_conversion.h"
#include "core/upper_reading.h"
#include "core/utf8.h"
#include "product/version.h"

namespace {

using namespace talvok;

// ---- Fault numbers ----------------------------------------------------------
// Each core fault and its public number. A fault added to core without a
// case here stops the build (-Werror=switch); the static_asserts below hold
// each number to the header's.

constexpr talvok_fault Number(AmountFault fault) {
  switch (fault) {
    case AmountFault::kNone:
      return TALVOK_FAULT_NONE;
    case AmountFault::kTooManyIntegerDigits:
      return TALVOK_FAULT_AMOUNT_TOO_MANY_INTEGER_DIGITS;
    case AmountFault::kTooManyFractionDigits:
      return TALVOK_FAULT_AMOUNT_TOO_MANY_FRACTION_DIGITS;
    case AmountFault::kSecondPoint:
      return TALVOK_FAULT_AMOUNT_SECOND_POINT;
    case AmountFault::kBadCharacter:
      return TALVOK_FAULT_AMOUNT_BAD_CHARACTER;
    case AmountFault::kNoDigit:
      return TALVOK_FAULT_AMOUNT_NO_DIGIT;
  }
  return TALVOK_FAULT_NONE;
}

constexpr talvok_fault Number(UpperFault fault) {
  switch (fault) {
    case UpperFault::kNone:
      return TALVOK_FAULT_NONE;
    case UpperFault::kUnitWithoutDigit:
      return TALVOK_FAULT_UPPER_UNIT_WITHOUT_DIGIT;
    case UpperFault::kUnitForZero:
      return TALVOK_FAULT_UPPER_UNIT_FOR_ZERO;
    case UpperFault::kEverydayNumeral:
      return TALVOK_FAULT_UPPER_EVERYDAY_NUMERAL;
    case UpperFault::kMissingZheng:
      return TALVOK_FAULT_UPPER_MISSING_ZHENG;
    case UpperFault::kZhengAfterFen:
      return TALVOK_FAULT_UPPER_ZHENG_AFTER_FEN;
    case UpperFault::kDoubleZero:
      return TALVOK_FAULT_UPPER_DOUBLE_ZERO;
    case UpperFault::kNeedlessZero:
      return TALVOK_FAULT_UPPER_NEEDLESS_ZERO;
    case UpperFault::kMissingZero:
      return TALVOK_FAULT_UPPER_MISSING_ZERO;
    case UpperFault::kUnitOrder:
      return TALVOK_FAULT_UPPER_UNIT_ORDER;
    case UpperFault::kEmptySection:
      return TALVOK_FAULT_UPPER_EMPTY_SECTION;
    case UpperFault::kTooManyDigits:
      return TALVOK_FAULT_UPPER_TOO_MANY_DIGITS;
    case UpperFault::kGapAfterPrefix:
      return TALVOK_FAULT_UPPER_GAP_AFTER_PREFIX;
    case UpperFault::kEmpty:
      return TALVOK_FAULT_UPPER_EMPTY;
    case UpperFault::kIncomplete:
      return TALVOK_FAULT_UPPER_INCOMPLETE;
    case UpperFault::kTwoDigits:
      return TALVOK_FAULT_UPPER_TWO_DIGITS;
    case UpperFault::kMissingUnit:
      return TALVOK_FAULT_UPPER_MISSING_UNIT;
    case UpperFault::kSpaceInside:
      return TALVOK_FAULT_UPPER_SPACE_INSIDE;
    case UpperFault::kTextAfterAmount:
      return TALVOK_FAULT_UPPER_TEXT_AFTER_AMOUNT;
    case UpperFault::kMisplacedWord:
      return TALVOK_FAULT_UPPER_MISPLACED_WORD;
    case UpperFault::kBadCharacter:
      return TALVOK_FAULT_UPPER_BAD_CHARACTER;
    case UpperFault::kPrefixWritten:
      return TALVOK_FAULT_UPPER_PREFIX_WRITTEN;
    case UpperFault::kYuanVariant:
      return TALVOK_FAULT_UPPER_YUAN_VARIANT;
    case UpperFault::kZhengVariant:
      return TALVOK_FAULT_UPPER_ZHENG_VARIANT;
    case UpperFault::kZhengLeftOut:
      return TALVOK_FAULT_UPPER_ZHENG_LEFT_OUT;
    case UpperFault::kZeroAdded:
      return TALVOK_FAULT_UPPER_ZERO_ADDED;
    case UpperFault::kZeroLeftOut:
      return TALVOK_FAULT_UPPER_ZERO_LEFT_OUT;
    case UpperFault::kTraditionalForm:
      return TALVOK_FAULT_UPPER_TRADITIONAL_FORM;
    case UpperFault::kZeroYuanLeftOut:
      return TALVOK_FAULT_UPPER_ZERO_YUAN_LEFT_OUT;
    case UpperFault::kNegativeWritten:
      return TALVOK_FAULT_UPPER_NEGATIVE_WRITTEN;
    case UpperFault::kNegativeZero:
      return TALVOK_FAULT_UPPER_NEGATIVE_ZERO;
  }
  return TALVOK_FAULT_NONE;
}

constexpr talvok_fault Number(DateFault fault) {
  switch (fault) {
    case DateFault::kNone:
      return TALVOK_FAULT_NONE;
    case DateFault::kNoMonthZero:
      return TALVOK_FAULT_DATE_NO_MONTH_ZERO;
    case DateFault::kMonthPast12:
      return TALVOK_FAULT_DATE_MONTH_PAST_12;
    case DateFault::kNoDayZero:
      return TALVOK_FAULT_DATE_NO_DAY_ZERO;
    case DateFault::kDayPast31:
      return TALVOK_FAULT_DATE_DAY_PAST_31;
    case DateFault::kDayPast30:
      return TALVOK_FAULT_DATE_DAY_PAST_30;
    case DateFault::kDayPast29:
      return TALVOK_FAULT_DATE_DAY_PAST_29;
    case DateFault::kNoLeapDay:
      return TALVOK_FAULT_DATE_NO_LEAP_DAY;
    case DateFault::kEmpty:
      return TALVOK_FAULT_DATE_EMPTY;
    case DateFault::kYearDigits:
      return TALVOK_FAULT_DATE_YEAR_DIGITS;
    case DateFault::kYearStartsZero:
      return TALVOK_FAULT_DATE_YEAR_STARTS_ZERO;
    case DateFault::kSpaceInside:
      return TALVOK_FAULT_DATE_SPACE_INSIDE;
    case DateFault::kTextAfterDate:
      return TALVOK_FAULT_DATE_TEXT_AFTER_DATE;
    case DateFault::kBadCharacter:
      return TALVOK_FAULT_DATE_BAD_CHARACTER;
    case DateFault::kMonthDigits:
      return TALVOK_FAULT_DATE_MONTH_DIGITS;
    case DateFault::kDayDigits:
      return TALVOK_FAULT_DATE_DAY_DIGITS;
    case DateFault::kCompactDigits:
      return TALVOK_FAULT_DATE_COMPACT_DIGITS;
    case DateFault::kMixedSeparators:
      return TALVOK_FAULT_DATE_MIXED_SEPARATORS;
    case DateFault::kMissingMonth:
      return TALVOK_FAULT_DATE_MISSING_MONTH;
    case DateFault::kMissingDay:
      return TALVOK_FAULT_DATE_MISSING_DAY;
    case DateFault::kMissingNian:
      return TALVOK_FAULT_DATE_MISSING_NIAN;
    case DateFault::kMissingYue:
      return TALVOK_FAULT_DATE_MISSING_YUE;
    case DateFault::kMissingRi:
      return TALVOK_FAULT_DATE_MISSING_RI;
    case DateFault::kEverydayNumeral:
      return TALVOK_FAULT_DATE_EVERYDAY_NUMERAL;
    case DateFault::kYearByUnits:
      return TALVOK_FAULT_DATE_YEAR_BY_UNITS;
    case DateFault::kDoubleZero:
      return TALVOK_FAULT_DATE_DOUBLE_ZERO;
    case DateFault::kNeedlessZero:
      return TALVOK_FAULT_DATE_NEEDLESS_ZERO;
    case DateFault::kTwoDigits:
      return TALVOK_FAULT_DATE_TWO_DIGITS;
    case DateFault::kMisplacedWord:
      return TALVOK_FAULT_DATE_MISPLACED_WORD;
    case DateFault::kZeroLeftOut:
      return TALVOK_FAULT_DATE_ZERO_LEFT_OUT;
    case DateFault::kYiLeftOut:
      return TALVOK_FAULT_DATE_YI_LEFT_OUT;
    case DateFault::kZeroAdded:
      return TALVOK_FAULT_DATE_ZERO_ADDED;
    case DateFault::kTraditionalForm:
      return TALVOK_FAULT_DATE_TRADITIONAL_FORM;
  }
  return TALVOK_FAULT_NONE;
}

// Every core fault from the first to `last` has a number of its own: `base`
// plus its place in core's list, as the header writes them out.
template <class Fault>
constexpr bool NumberedInOrder(Fault last, int base) {
  if (Number(static_cast<Fault>(0)) != TALVOK_FAULT_NONE) return false;
  for (int f = 1; f <= static_cast<int>(last); ++f) {
    if (Number(static_cast<Fault>(f)) != base + f) return false;
  }
  return true;
}
static_assert(NumberedInOrder(AmountFault::kNoDigit, 100));
static_assert(NumberedInOrder(UpperFault::kNegativeZero, 200));
static_assert(NumberedInOrder(DateFault::kTraditionalForm, 300));
// The last of each list is the last core has: one more value is no fault.
static_assert(Number(static_cast<AmountFault>(static_cast<int>(AmountFault::kNoDigit) + 1)) ==
              TALVOK_FAULT_NONE);
static_assert(Number(static_cast<UpperFault>(static_cast<int>(UpperFault::kNegativeZero) + 1)) ==
              TALVOK_FAULT_NONE);
static_assert(Number(static_cast<DateFault>(static_cast<int>(DateFault::kTraditionalForm) + 1)) ==
              TALVOK_FAULT_NONE);

// ---- What talvok_describe needs, kept in the result -------------------------

enum class Kind : std::uint8_t { kNone, kNotUtf8, kAmount, kUpper, kDate };

// The units a reason may quote: what LineText kept of the text read.
constexpr std::size_t kKeptRoom = kMaxSignedUpperReadLength + 1;
static_assert(kKeptRoom >= kMaxAmountLength + 1 && kKeptRoom >= kMaxUpperDateLength + 1 &&
              kKeptRoom >= kMaxDigitDateLength + 1);

struct Kept {
  Kind kind;
  std::uint8_t fault;  // core's fault of that kind
  std::uint8_t size;   // units in `units`
  bool placed;
  bool lone_sign;        // kAmount: a '-' taken as a sign, and no amount after it
  std::uint32_t offset;  // core's offset, in `units`
  std::uint64_t before;  // characters of the text before `units` (spaces set aside)
  std::uint64_t byte;    // kNotUtf8: the first bad byte
  std::uint16_t year;
  std::uint8_t month;
  std::uint8_t day;
  char16_t units[kKeptRoom];
};
static_assert(sizeof(Kept) <= sizeof(talvok_result::reserved_));
static_assert(alignof(Kept) <= alignof(std::uint64_t));

Kept& KeptOf(talvok_result& result) { return *reinterpret_cast<Kept*>(result.reserved_); }
const Kept& KeptOf(const talvok_result& result) {
  return *reinterpret_cast<const Kept*>(result.reserved_);
}

// ---- The result ---------------------------------------------------------------

void Start(talvok_result& r) {
  r.status = TALVOK_OK;
  r.fault = TALVOK_FAULT_NONE;
  r.side = TALVOK_SIDE_NONE;
  r.placed = 0;
  r.byte = 0;
  r.character = 0;
  r.length = 0;
  r.needed = 0;
  r.amount_fen = 0;
  r.upper_fen = 0;
  r.iso_date[0] = '\0';
  r.negative = 0;
  KeptOf(r).kind = Kind::kNone;
  KeptOf(r).lone_sign = false;
}

// The result of a call that wrote `length` bytes, as Start and a delivery
// leave it.
void Written(talvok_result& r, std::size_t length) {
  // Every field Start sets is zero, and Kept's kind and lone_sign lie in the
  // first word of reserved_: one clearing does it, the date's unused bytes
  // and the padding with it.
  static_assert(TALVOK_OK == 0 && TALVOK_FAULT_NONE == 0 && TALVOK_SIDE_NONE == 0 &&
                static_cast<int>(Kind::kNone) == 0);
  static_assert(offsetof(Kept, kind) < sizeof(std::uint64_t) &&
                offsetof(Kept, lone_sign) < sizeof(std::uint64_t));
  // In two, each short enough to be written as a few wide stores.
  constexpr std::size_t kCleared = offsetof(talvok_result, reserved_) + sizeof(std::uint64_t);
  static_assert(kCleared > 48 && kCleared <= 96);
  auto* const bytes = reinterpret_cast<unsigned char*>(&r);
  std::memset(bytes, 0, 48);
  std::memset(bytes + 48, 0, kCleared - 48);
  r.length = length;
}

talvok_status Finish(talvok_result& r, talvok_status status) {
  r.status = status;
  return status;
}

// Writes `bytes` and a NUL into `out`, or says how much room they need.
talvok_status Deliver(std::string_view bytes, char* out, std::size_t size, talvok_result& r,
                      talvok_status done = TALVOK_OK) {
  if (out == nullptr || size <= bytes.size()) {
    r.needed = bytes.size() + 1;
    if (out != nullptr && size > 0) out[0] = '\0';
    return Finish(r, TALVOK_BUFFER_TOO_SMALL);
  }
  std::memcpy(out, bytes.data(), bytes.size());
  out[bytes.size()] = '\0';
  r.length = bytes.size();
  return Finish(r, done);
}

// A refusal leaves an empty text in `out`.
talvok_status Refused(char* out, std::size_t size, talvok_result& r) {
  if (out != nullptr && size > 0) out[0] = '\0';
  return Finish(r, TALVOK_REFUSED);
}

// Where the unit `unit` of `text` (UTF-8, valid) stands, in bytes and in
// characters: past the end for a unit past it.
void PlaceUnit(std::string_view text, std::uint64_t unit, talvok_result& r) {
  std::size_t byte = 0;
  std::size_t characters = 0;
  std::uint64_t units = 0;
  while (byte < text.size() && units < unit) {
    const auto lead = static_cast<unsigned char>(text[byte]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    units += length == 4 ? 2 : 1;
    byte += length;
    ++characters;
  }
  r.placed = 1;
  r.byte = byte < text.size() ? byte : text.size();
  r.character = characters;
}

// A text that is not UTF-8, at its first bad byte.
talvok_status NotUtf8(std::string_view text, std::uint64_t bad, char* out, std::size_t size,
                      talvok_result& r) {
  r.fault = TALVOK_FAULT_INVALID_UTF8;
  r.placed = 1;
  r.byte = static_cast<std::size_t>(bad);
  std::size_t characters = 0;
  for (std::size_t i = 0; i < r.byte; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++characters;
  }
  r.character = characters;
  Kept& kept = KeptOf(r);
  kept.kind = Kind::kNotUtf8;
  kept.byte = bad;
  return Refused(out, size, r);
}

// Keeps what a reason on `gathered` needs.
void Keep(talvok_result& r, Kind kind, std::uint8_t fault, std::size_t offset,
          const LineText& gathered, bool placed = true) {
  Kept& kept = KeptOf(r);
  kept.kind = kind;
  kept.fault = fault;
  kept.placed = placed;
  kept.offset = static_cast<std::uint32_t>(offset);
  // A sign taken stands before the units kept.
  kept.before = gathered.skipped() + (gathered.negative() ? 1 : 0);
  const std::u16string_view units = gathered.kept();
  kept.size = static_cast<std::uint8_t>(units.size() < kKeptRoom ? units.size() : kKeptRoom);
  std::memcpy(kept.units, units.data(), kept.size * sizeof(char16_t));
}

void KeepDate(talvok_result& r, const CivilDate& date) {
  Kept& kept = KeptOf(r);
  kept.year = static_cast<std::uint16_t>(date.year);
  kept.month = static_cast<std::uint8_t>(date.month);
  kept.day = static_cast<std::uint8_t>(date.day);
}

void WriteIso(talvok_result& r, const CivilDate& date) {
  char iso[kIsoDateLength];
  FormatIsoDate(date, iso);
  std::memcpy(r.iso_date, iso, kIsoDateLength);
  r.iso_date[kIsoDateLength] = '\0';
}

// `sign`: a '-' before the text is taken as its sign (LineText::TakeSign).
LineText Gather(std::string_view text, LineForm form, std::size_t keep,
                bool (*is_space)(char16_t) = nullptr, bool sign = false) {
  LineText gathered(form, keep, is_space);
  if (sign) gathered.TakeSign();
  gathered.FeedUtf8(text);
  gathered.Finish();
  return gathered;
}

// The amount's fault, as talvok-cli's general path finds it; the empty
// amount, to which talvok-cli gives an empty line, is refused as a whole.
talvok_status RefuseAmount(std::string_view text, const LineText& gathered, const AmountScan& scan,
                           char* out, std::size_t size, talvok_result& r) {
  r.fault = Number(scan.fault);
  const bool placed = !gathered.kept().empty();
  if (placed) PlaceUnit(text, gathered.WrittenOffset(scan.offset), r);
  Keep(r, Kind::kAmount, static_cast<std::uint8_t>(scan.fault), scan.offset, gathered, placed);
  return Refused(out, size, r);
}

// A '-' taken as a sign with nothing after it: talvok-cli refuses it at the
// sign in words of its own; here it has no digit, placed at the sign.
talvok_status RefuseLoneSign(std::string_view text, const LineText& gathered, char* out,
                             std::size_t size, talvok_result& r) {
  r.fault = TALVOK_FAULT_AMOUNT_NO_DIGIT;
  PlaceUnit(text, gathered.sign_at(), r);
  Keep(r, Kind::kAmount, static_cast<std::uint8_t>(AmountFault::kNoDigit), 0, gathered);
  KeptOf(r).lone_sign = true;
  return Refused(out, size, r);
}

bool IsZero(const ParsedAmount& amount) {
  return amount.integer() == 0 && amount.fraction[0] == 0 && amount.fraction[1] == 0;
}

// The general path of a conversion, as talvok-cli's: the writing options,
// the sign, and the fault, or that the text is not UTF-8, where talvok-cli
// finds it. Apart, so that the quick path's frame holds no LineText.
[[gnu::noinline]] talvok_status ConvertGathered(std::string_view bytes, WriteOptions options,
                                                char* out, std::size_t size, talvok_result& r) {
  const LineText gathered = Gather(bytes, LineForm::kAmount, kMaxAmountLength + 1, nullptr,
                                   (options & kWriteNegative) != 0);
  if (!gathered.valid_utf8()) return NotUtf8(bytes, gathered.bad_byte(), out, size, r);
  const std::u16string_view units = gathered.kept();
  if (gathered.negative() && units.empty()) return RefuseLoneSign(bytes, gathered, out, size, r);
  const AmountScan scan = CompleteAmount(ScanAmount(units.data(), units.size()));
  if (scan.fault != AmountFault::kNone) return RefuseAmount(bytes, gathered, scan, out, size, r);
  // -0 is written as 0, without 负.
  if (gathered.negative() && !IsZero(scan.amount)) r.negative = TALVOK_NEGATIVE_AMOUNT;
  char words[kMaxWrittenUtf8];
  return Deliver(
      std::string_view(words, WriteUpperUtf8(scan.amount, gathered.negative(), options, words)),
      out, size, r);
}

bool Null(const char* text, std::size_t length) { return text == nullptr && length != 0; }

std::string_view View(const char* text, std::size_t length) {
  return text == nullptr ? std::string_view() : std::string_view(text, length);
}

talvok_status BadArgument(talvok_result& r) { return Finish(r, TALVOK_BAD_ARGUMENT); }

// The options of talvok_convert this build writes: every one core has, with
// core's numbers.
constexpr unsigned kWriteOptionsDone = TALVOK_WRITE_RENMINBI | TALVOK_WRITE_YUAN_ROUND |
                                       TALVOK_WRITE_ZHENG_UPRIGHT | TALVOK_WRITE_TRADITIONAL |
                                       TALVOK_WRITE_NEGATIVE;
static_assert(TALVOK_WRITE_RENMINBI == kWriteRenminbi &&
              TALVOK_WRITE_YUAN_ROUND == kWriteYuanRound &&
              TALVOK_WRITE_ZHENG_UPRIGHT == kWriteZhengUpright &&
              TALVOK_WRITE_TRADITIONAL == kWriteTraditional &&
              TALVOK_WRITE_NEGATIVE == kWriteNegative && kWriteOptionsDone == kWriteAllOptions);
// The longest writing, every option at once, fits a result.
static_assert(kMaxWrittenUtf8 < TALVOK_MAX_RESULT);

// talvok_result as it was before `negative`: that field took room the
// fields before it left, so the size and every other field's place hold.
struct ResultBeforeSigns {
  talvok_status status;
  talvok_fault fault;
  talvok_side side;
  int placed;
  size_t byte;
  size_t character;
  size_t length;
  size_t needed;
  uint64_t amount_fen;
  uint64_t upper_fen;
  char iso_date[11];
  uint64_t reserved_[24];
};
static_assert(sizeof(ResultBeforeSigns) == sizeof(talvok_result) &&
              offsetof(ResultBeforeSigns, reserved_) == offsetof(talvok_result, reserved_) &&
              offsetof(ResultBeforeSigns, iso_date) == offsetof(talvok_result, iso_date));

// The whole of talvok_convert but its quick path, apart so that the quick
// path's frame holds none of it: the same answers for every call.
[[gnu::noinline]] talvok_status ConvertAny(const char* text, std::size_t length, unsigned options,
                                           char* out, std::size_t size, talvok_result* result) {
  talvok_result local;
  talvok_result& r = result != nullptr ? *result : local;
  Start(r);
  if (Null(text, length)) return BadArgument(r);
  if ((options & ~kWriteOptionsDone) != 0) return Finish(r, TALVOK_UNSUPPORTED_OPTION);
  // TALVOK_WRITE_NEGATIVE alone writes a text without a sign as the default
  // does; a text with one is never plain, and takes the general path.
  if ((options & ~TALVOK_WRITE_NEGATIVE) == 0 && length <= kMaxAmountLength && length != 0) {
    alignas(16) char padded[16] = {};
    std::memcpy(padded, text, length);
    char words[kMaxUpperUtf8];
    std::size_t written = 0;
    if (talvok::detail::ConvertPlainAmount(padded, length, words,
                                           [&written](std::size_t n) { written = n; })) {
      return Deliver(std::string_view(words, written), out, size, r);
    }
  }
  return ConvertGathered(View(text, length), options, out, size, r);
}

}  // namespace

extern "C" {

const char* talvok_version(void) {
  return TALVOK_DOTTED3(TALVOK_RELEASE_MAJOR, TALVOK_RELEASE_MINOR, TALVOK_RELEASE_PATCH);
}

talvok_status talvok_check_amount(const char* text, std::size_t length, talvok_result* result) {
  talvok_result local;
  talvok_result& r = result != nullptr ? *result : local;
  Start(r);
  if (Null(text, length)) return BadArgument(r);
  const std::string_view bytes = View(text, length);
  const LineText gathered = Gather(bytes, LineForm::kAmount, kMaxAmountLength + 1);
  if (!gathered.valid_utf8()) return NotUtf8(bytes, gathered.bad_byte(), nullptr, 0, r);
  const std::u16string_view units = gathered.kept();
  const AmountScan scan = CompleteAmount(ScanAmount(units.data(), units.size()));
  if (scan.fault != AmountFault::kNone) return RefuseAmount(bytes, gathered, scan, nullptr, 0, r);
  return Finish(r, TALVOK_OK);
}

talvok_status talvok_convert(const char* text, std::size_t length, unsigned options, char* out,
                             std::size_t size, talvok_result* result) {
  // Nearly every call: a plain amount of digits and a buffer with room for
  // the writer's scratch. The text is read from a padded copy (two fixed
  // moves that overlap), straight into UTF-8 words in `out`. Anything else,
  // and any text this path does not write, is left to ConvertAny.
  if ((options & ~TALVOK_WRITE_NEGATIVE) == 0 && length - 1 < kMaxAmountLength && text != nullptr &&
      out != nullptr && size > kMaxUpperUtf8) {
    alignas(16) char padded[16] = {};
    if (length >= 8) {
      std::memcpy(padded, text, 8);
      std::memcpy(padded + length - 8, text + length - 8, 8);
    } else if (length >= 4) {
      std::memcpy(padded, text, 4);
      std::memcpy(padded + length - 4, text + length - 4, 4);
    } else {
      // One to three bytes: the first, the middle and the last.
      padded[0] = text[0];
      padded[length / 2] = text[length / 2];
      padded[length - 1] = text[length - 1];
    }
    const auto done = [out, result](std::size_t written) {
      out[written] = '\0';
      if (result != nullptr) Written(*result, written);
    };
    if (talvok::detail::ConvertPlainAmount(padded, length, out, done)) return TALVOK_OK;
  }
  return ConvertAny(text, length, options, out, size, result);
}

talvok_status talvok_clean(const char* text, std::size_t length, char* out, std::size_t size,
                           talvok_result* result) {
  talvok_result local;
  talvok_result& r = result != nullptr ? *result : local;
  Start(r);
  if (Null(text, length)) return BadArgument(r);
  const std::string_view bytes = View(text, length);
  Utf8Decoder decoder;
  decoder.Check(bytes);
  decoder.Finish();
  if (!decoder.valid()) return NotUtf8(bytes, decoder.bad_offset(), out, size, r);

  // Each character once, with its unit as the clean-up sees it: a character
  // above U+FFFF is to it one more character that is kept.
  const auto each = [&bytes](auto&& on_character) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      const auto lead = static_cast<unsigned char>(bytes[at]);
      const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      char32_t code = n == 1 ? lead : n == 2 ? lead & 0x1F : n == 3 ? lead & 0x0F : lead & 0x07;
      for (std::size_t i = 1; i < n; ++i) code = (code << 6) | (bytes[at + i] & 0x3F);
      on_character(code < 0x10000 ? static_cast<char16_t>(code) : u'\uFFFD', at, n);
      at += n;
    }
  };
  // The text ends after its last character that is neither a space nor a
  // line break: the line breaks at its end go.
  std::size_t end = 0;
  each([&end](char16_t unit, std::size_t at, std::size_t n) {
    const PastedUnit kind = ClassifyPastedUnit(unit);
    if (kind == PastedUnit::kKeep || kind == PastedUnit::kPoint) end = at + n;
  });
  PastedAmountTidy tidy;
  each([&](char16_t unit, std::size_t at, std::size_t) {
    if (at >= end) return;
    const PastedUnit kind = ClassifyPastedUnit(unit);
    if (kind != PastedUnit::kSpace) tidy.Take(kind == PastedUnit::kPoint ? u'.' : unit);
  });
  std::size_t written = 0;
  bool first = true;
  each([&](char16_t unit, std::size_t at, std::size_t n) {
    if (at >= end) return;
    const PastedUnit kind = ClassifyPastedUnit(unit);
    if (kind == PastedUnit::kSpace) return;
    const bool was_first = first;
    first = false;
    if (was_first && tidy.drops_sign()) return;
    if (tidy.drops_commas() && IsPastedComma(unit)) return;
    const std::string_view piece = kind == PastedUnit::kPoint ? "." : bytes.substr(at, n);
    if (out != nullptr && written + piece.size() < size) {
      std::memcpy(out + written, piece.data(), piece.size());
    }
    written += piece.size();
  });
  if (out == nullptr || written >= size) {
    r.needed = written + 1;
    if (out != nullptr && size > 0) out[0] = '\0';
    return Finish(r, TALVOK_BUFFER_TOO_SMALL);
  }
  out[written] = '\0';
  r.length = written;
  return Finish(r, TALVOK_OK);
}

talvok_status talvok_read_upper(const char* text, std::size_t length, unsigned options, char* out,
                                std::size_t size, talvok_result* result) {
  talvok_result local;
  talvok_result& r = result != nullptr ? *result : local;
  Start(r);
  if (Null(text, length)) return BadArgument(r);
  if ((options & ~TALVOK_READ_STRICT) != 0) return Finish(r, TALVOK_UNSUPPORTED_OPTION);
  const std::string_view bytes = View(text, length);
  const LineText gathered =
      Gather(bytes, LineForm::kUpperAmount, kMaxSignedUpperReadLength + 1, IsSpaceAroundUpper);
  if (!gathered.valid_utf8()) return NotUtf8(bytes, gathered.bad_byte(), out, size, r);
  // 负 is read, as talvok-cli --reverse reads it.
  const UpperReading reading = ReadGatheredUpper(
      gathered, options != 0 ? UpperForms::kAsTalvokWrites : UpperForms::kAsTheRulesAllow,
      UpperSigns::kNegativeToo);
  if (reading.fault != UpperFault::kNone) {
    r.fault = Number(reading.fault);
    PlaceUnit(bytes, gathered.WrittenOffset(reading.offset), r);
    r.placed = reading.fault != UpperFault::kEmpty;
    Keep(r, Kind::kUpper, static_cast<std::uint8_t>(reading.fault), reading.offset, gathered);
    return Refused(out, size, r);
  }
  if (reading.amount.negative) r.negative = TALVOK_NEGATIVE_UPPER;
  char digits[kMaxAmountDigitsLength];
  return Deliver(std::string_view(digits, FormatAmountDigits(reading.amount, digits)), out, size,
                 r);
}

talvok_status talvok_check(const char* amount, std::size_t amount_length, const char* upper,
                           std::size_t upper_length, unsigned options, char* out, std::size_t size,
                           talvok_result* result) {
  talvok_result local;
  talvok_result& r = result != nullptr ? *result : local;
  Start(r);
  if (Null(amount, amount_length) || Null(upper, upper_length)) return BadArgument(r);
  if ((options & ~TALVOK_READ_STRICT) != 0) return Finish(r, TALVOK_UNSUPPORTED_OPTION);
  const std::string_view amount_bytes = View(amount, amount_length);
  const std::string_view upper_bytes = View(upper, upper_length);
  // A '-' before the amount is its sign, as in talvok-cli --check.
  const LineText amount_text =
      Gather(amount_bytes, LineForm::kAmount, kMaxAmountLength + 1, nullptr, true);
  const LineText upper_text = Gather(upper_bytes, LineForm::kUpperAmount,
                                     kMaxSignedUpperReadLength + 1, IsSpaceAroundUpper);
  const PairCheck check =
      CheckGatheredPair(amount_text, upper_text,
                        options != 0 ? UpperForms::kAsTalvokWrites : UpperForms::kAsTheRulesAllow);
  r.amount_fen = check.amount_fen;
  r.upper_fen = check.upper_fen;
  r.negative = (check.amount_negative ? TALVOK_NEGATIVE_AMOUNT : 0u) |
               (check.upper_negative ? TALVOK_NEGATIVE_UPPER : 0u);
  const PairCheckText answer = DescribePairCheck(check, upper_text.kept());
  switch (check.outcome) {
    case PairOutcome::kOk:
      return Deliver(answer.view(), out, size, r);
    case PairOutcome::kMismatch:
      return Deliver(answer.view(), out, size, r, TALVOK_MISMATCH);
    case PairOutcome::kInvalid:
      break;
  }
  const bool amount_side = check.side == PairSide::kAmount;
  r.side = amount_side ? TALVOK_SIDE_AMOUNT : TALVOK_SIDE_UPPERCASE;
  const std::string_view side_bytes = amount_side ? amount_bytes : upper_bytes;
  if (check.bad_utf8) {
    NotUtf8(side_bytes, check.at, nullptr, 0, r);
  } else if (amount_side) {
    r.fault = Number(check.amount_fault);
    if (check.placed) PlaceUnit(side_bytes, check.at, r);
    Keep(r, Kind::kAmount, static_cast<std::uint8_t>(check.amount_fault), check.amount_offset,
         amount_text, check.placed);
  } else {
    r.fault = Number(check.reading.fault);
    PlaceUnit(side_bytes, check.at, r);
    r.placed = check.reading.fault != UpperFault::kEmpty;
    Keep(r, Kind::kUpper, static_cast<std::uint8_t>(check.reading.fault), check.reading.offset,
         upper_text);
  }
  // The answer line names the side and the reason, as talvok-cli's does.
  const talvok_status status = Deliver(answer.view(), out, size, r, TALVOK_REFUSED);
  return status;
}

talvok_status talvok_date_to_upper(const char* text, std::size_t length, char* out,
                                   std::size_t size, talvok_result* result) {
  talvok_result local;
  talvok_result& r = result != nullptr ? *result : local;
  Start(r);
  if (Null(text, length)) return BadArgument(r);
  const std::string_view bytes = View(text, length);
  const LineText gathered =
      Gather(bytes, LineForm::kUpperAmount, kMaxDigitDateLength + 1, IsSpaceAroundDate);
  if (!gathered.valid_utf8()) return NotUtf8(bytes, gathered.bad_byte(), out, size, r);
  const DateReading reading = ReadGatheredDigitDate(gathered);
  if (reading.fault != DateFault::kNone) {
    r.fault = Number(reading.fault);
    PlaceUnit(bytes, gathered.WrittenOffset(reading.offset), r);
    Keep(r, Kind::kDate, static_cast<std::uint8_t>(reading.fault), reading.offset, gathered);
    KeepDate(r, reading.date);
    const bool calendar =
        reading.fault >= DateFault::kNoMonthZero && reading.fault <= DateFault::kNoLeapDay;
    r.placed = !calendar && reading.fault != DateFault::kEmpty;
    if (calendar) WriteIso(r, reading.date);
    return Refused(out, size, r);
  }
  WriteIso(r, reading.date);
  char16_t upper[kMaxRuleDateLength];
  const std::size_t units = WriteUpperDate(reading.date, upper);
  char words[kMaxUtf8PerUnit * kMaxRuleDateLength];
  return Deliver(std::string_view(words, EncodeUtf8(std::u16string_view(upper, units), words)), out,
                 size, r);
}

talvok_status talvok_date_read(const char* text, std::size_t length, unsigned options, char* out,
                               std::size_t size, talvok_result* result) {
  talvok_result local;
  talvok_result& r = result != nullptr ? *result : local;
  Start(r);
  if (Null(text, length)) return BadArgument(r);
  if ((options & ~TALVOK_READ_STRICT) != 0) return Finish(r, TALVOK_UNSUPPORTED_OPTION);
  const std::string_view bytes = View(text, length);
  const LineText gathered =
      Gather(bytes, LineForm::kUpperAmount, kMaxUpperDateLength + 1, IsSpaceAroundDate);
  if (!gathered.valid_utf8()) return NotUtf8(bytes, gathered.bad_byte(), out, size, r);
  const DateReading reading = ReadGatheredUpperDate(
      gathered, options != 0 ? DateForms::kAsTheRuleWrites : DateForms::kAsTheBankTakes);
  if (reading.fault != DateFault::kNone) {
    r.fault = Number(reading.fault);
    PlaceUnit(bytes, gathered.WrittenOffset(reading.offset), r);
    Keep(r, Kind::kDate, static_cast<std::uint8_t>(reading.fault), reading.offset, gathered);
    KeepDate(r, reading.date);
    const bool calendar =
        reading.fault >= DateFault::kNoMonthZero && reading.fault <= DateFault::kNoLeapDay;
    r.placed = !calendar && reading.fault != DateFault::kEmpty;
    if (calendar) WriteIso(r, reading.date);
    return Refused(out, size, r);
  }
  WriteIso(r, reading.date);
  return Deliver(std::string_view(r.iso_date, kIsoDateLength), out, size, r);
}

talvok_status talvok_describe(const talvok_result* result, talvok_language language, char* out,
                              std::size_t size, std::size_t* length) {
  if (length != nullptr) *length = 0;
  if (result == nullptr || result->fault == TALVOK_FAULT_NONE ||
      (language != TALVOK_ENGLISH && language != TALVOK_CHINESE)) {
    return TALVOK_BAD_ARGUMENT;
  }
  const Kept& kept = KeptOf(*result);
  const std::u16string_view units(kept.units, kept.size);
  const bool chinese = language == TALVOK_CHINESE;
  ChineseFaultText chinese_text;
  std::string_view english;
  UpperFaultText upper_text;
  DateFaultText date_text;
  switch (kept.kind) {
    case Kind::kNone:
      return TALVOK_BAD_ARGUMENT;
    case Kind::kNotUtf8:
      if (chinese) {
        chinese_text = DescribeNotUtf8InChinese(kept.byte);
      } else {
        english = kNotUtf8Reason;
      }
      break;
    case Kind::kAmount: {
      const auto fault = static_cast<AmountFault>(kept.fault);
      if (kept.lone_sign) {
        // The sign stands just before the units kept (none).
        if (chinese) {
          chinese_text = DescribeSignWithoutAmountInChinese(kept.before - 1);
        } else {
          english = kSignWithoutAmountReason;
        }
      } else if (chinese) {
        chinese_text = DescribeAmountFaultInChinese(fault, kept.offset, units, kept.before);
      } else {
        english = DescribeAmountFault(fault);
      }
      break;
    }
    case Kind::kUpper: {
      UpperReading reading;
      reading.fault = static_cast<UpperFault>(kept.fault);
      reading.offset = kept.offset;
      if (chinese) {
        chinese_text = DescribeUpperFaultInChinese(reading, units, kept.before);
      } else {
        upper_text = DescribeUpperFault(reading, units);
        english = upper_text.view();
      }
      break;
    }
    case Kind::kDate: {
      DateReading reading;
      reading.fault = static_cast<DateFault>(kept.fault);
      reading.offset = kept.offset;
      reading.date = {kept.year, kept.month, kept.day};
      if (chinese) {
        chinese_text = DescribeDateFaultInChinese(reading, units, kept.before);
      } else {
        date_text = DescribeDateFault(reading, units);
        english = date_text.view();
      }
      break;
    }
  }
  char encoded[kMaxUtf8PerUnit * sizeof chinese_text.text / sizeof(char16_t)];
  if (chinese) english = std::string_view(encoded, EncodeUtf8(chinese_text.view(), encoded));
  if (out == nullptr || size <= english.size()) {
    if (out != nullptr && size > 0) out[0] = '\0';
    if (length != nullptr) *length = english.size() + 1;
    return TALVOK_BUFFER_TOO_SMALL;
  }
  std::memcpy(out, english.data(), english.size());
  out[english.size()] = '\0';
  if (length != nullptr) *length = english.size();
  return TALVOK_OK;
}

}  // extern "C"
