// The words of a date's refusal, in English.

#include "core/date_rule.h"
#include "core/date_words.h"
#include "core/utf8.h"

namespace talvok {

namespace {

using dates::kShi;
using dates::SimplifiedOf;

// Appends pieces of a reason to a DateFaultText owned by the caller, which must outlive the
// writer. The overloads take UTF-8, UTF-16 and numbers; what finds no room is dropped without a
// report.
class FaultWriter {
 public:
  explicit FaultWriter(DateFaultText& out) : out_(out) {}

  void Add(std::string_view text) {
    for (const char c : text) {
      if (out_.size < sizeof out_.text) out_.text[out_.size++] = c;
    }
  }
  // Appends `unit` in UTF-8; nothing for 0.
  void Add(char16_t unit) {
    // Room for the longest encoding of a unit is required beforehand, so EncodeCodePoint can't run
    // past the buffer and a character is left out whole instead of being cut. Near the end this
    // also turns away a shorter one that would have fitted.
    if (unit == 0 || out_.size + kMaxUtf8PerUnit > sizeof out_.text) return;
    out_.size += EncodeCodePoint(unit, out_.text + out_.size);
  }
  void Add(std::u16string_view units) {
    for (const char16_t unit : units) Add(unit);
  }
  void Add(unsigned number) {
    // Ten digits suffice for a 32-bit number, at most 4294967295. They are filled in from the
    // back, so the last n chars are already in reading order; 0 still gives one digit.
    char digits[10];
    std::size_t n = 0;
    do {
      digits[sizeof digits - ++n] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number != 0);
    Add(std::string_view(digits + sizeof digits - n, n));
  }

 private:
  DateFaultText& out_;
};

const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                   "May",       "June",     "July",     "August",
                                   "September", "October",  "November", "December"};

// The fixed reasons; the others are put together in DescribeDateFault.
const char* Reason(DateFault fault) {
  switch (fault) {
    case DateFault::kNone:
      return "valid";
    case DateFault::kNoMonthZero:
      return "there is no month 0";
    case DateFault::kMonthPast12:
      return "a year has 12 months";
    case DateFault::kNoDayZero:
      return "there is no day 0";
    case DateFault::kDayPast31:
      return "a month has at most 31 days";
    case DateFault::kDayPast29:
      return "February has at most 29 days";
    case DateFault::kEmpty:
      return "no date";
    case DateFault::kYearDigits:
      return "the year has four digits";
    case DateFault::kSpaceInside:
      return "a space inside the date";
    case DateFault::kTextAfterDate:
      return "text after the end of the date";
    case DateFault::kBadCharacter:
      return "a character that is no part of a date";
    case DateFault::kMonthDigits:
      return "the month has one or two digits";
    case DateFault::kDayDigits:
      return "the day has one or two digits";
    case DateFault::kCompactDigits:
      return "a date without separators has 8 digits";
    case DateFault::kMixedSeparators:
      return "two different separators";
    case DateFault::kMissingMonth:
      return "the month is missing";
    case DateFault::kMissingDay:
      return "the day is missing";
    case DateFault::kMissingNian:
      return "年 missing after the year";
    case DateFault::kMissingYue:
      return "月 missing after the month";
    case DateFault::kMissingRi:
      return "日 missing after the day";
    case DateFault::kDoubleZero:
      return "two 零 in a row";
    case DateFault::kNeedlessZero:
      return "零 where none belongs";
    case DateFault::kTwoDigits:
      return "two digits in a row";
    // The faults that land here have their sentence put together in DescribeDateFault, because it
    // quotes a character, a year or a month. A new fault without a case in either switch would be
    // described by an empty text.
    default:
      return "";
  }
}

// The same in Chinese, for every fault; @ stands for the character named.
// The calendar's own reasons are put together in DescribeDateFaultInChinese.
constexpr std::u16string_view ReasonInChinese(DateFault fault) {
  switch (fault) {
    case DateFault::kNone:
    // DescribeDateFaultInChinese handles these three before it asks for a reason, so the empty
    // text is not shown as one.
    case DateFault::kDayPast30:
    case DateFault::kNoLeapDay:
      return u"";
    case DateFault::kNoMonthZero:
      return u"没有0月";
    case DateFault::kMonthPast12:
      return u"一年只有12个月";
    case DateFault::kNoDayZero:
      return u"没有0日";
    case DateFault::kDayPast31:
      return u"一个月最多31天";
    case DateFault::kDayPast29:
      return u"2月最多29天";
    case DateFault::kEmpty:
      return u"没有日期";
    case DateFault::kYearDigits:
      return u"年份应为四位数字";
    case DateFault::kYearStartsZero:
      return u"年份不以「@」开头";
    case DateFault::kSpaceInside:
      return u"日期中间有空格";
    case DateFault::kTextAfterDate:
      return u"日期之后还有文字";
    case DateFault::kBadCharacter:
      return u"「@」不是日期用字";
    case DateFault::kMonthDigits:
      return u"月份应为一位或两位数字";
    case DateFault::kDayDigits:
      return u"日应为一位或两位数字";
    case DateFault::kCompactDigits:
      return u"不带分隔符的日期应为8位数字";
    case DateFault::kMixedSeparators:
      return u"前后分隔符不同";
    case DateFault::kMissingMonth:
      return u"缺少月份";
    case DateFault::kMissingDay:
      return u"缺少日";
    case DateFault::kMissingNian:
      return u"年份后缺少「年」";
    case DateFault::kMissingYue:
      return u"月份后缺少「月」";
    case DateFault::kMissingRi:
      return u"缺少「日」";
    case DateFault::kEverydayNumeral:
      return u"「@」是普通数字，应写大写数字";
    case DateFault::kYearByUnits:
      return u"年份逐位书写，不写「@」";
    case DateFault::kDoubleZero:
      return u"两个「零」连写";
    case DateFault::kNeedlessZero:
      return u"此处不应有「零」";
    case DateFault::kTwoDigits:
      return u"两个数字连写";
    case DateFault::kMisplacedWord:
      return u"「@」的位置不对";
    case DateFault::kZeroLeftOut:
      return u"此处按规定应写「零」";
    case DateFault::kYiLeftOut:
      return u"此处按规定应写「壹」";
    case DateFault::kZeroAdded:
      return u"此处多写了「零」";
    case DateFault::kTraditionalForm:
      return u"繁体字「@」";
  }
  return u"";
}

// Checked at compile time, which is why ReasonInChinese is constexpr. With 28 units for the place
// and one for a surrogate pair, a reason may have up to 35 of the 64 units, and at most one @. The
// loop ends at the fault named here, so this must stay the last of DateFault for the check to
// cover them all.
static_assert(detail::EveryChineseReasonFits(DateFault::kTraditionalForm, ReasonInChinese));

}  // namespace

DateFaultText DescribeDateFault(const DateReading& reading, std::u16string_view text) noexcept {
  DateFaultText out;
  FaultWriter w(out);
  // A fault at the end of the text has no unit to quote; 0 stands for that, and Add writes nothing
  // for it.
  const char16_t unit = reading.offset < text.size() ? text[reading.offset] : char16_t{0};
  // For the variants: the month or day written from the offset up to 月 or 日.
  std::u16string_view written;
  bool is_day = false;
  // In 贰零贰陆年壹月零伍日 the missing 零 is reported at offset 5, so the scan stops at 月 and `written` is
  // 壹月. If no 月 or 日 follows, `written` stays empty.
  if (IsDateVariant(reading.fault)) {
    std::size_t end = reading.offset;
    while (end < text.size() && text[end] != u'月' && text[end] != u'日') ++end;
    if (end < text.size()) {
      is_day = text[end] == u'日';
      written = text.substr(reading.offset, end + 1 - reading.offset);
    }
  }
  switch (reading.fault) {
    case DateFault::kDayPast30:
      // Maps month 1 to index 0: April gives (4 + 11) % 12 = 3. The remainder also keeps the index
      // inside the table for any other month, 0 included.
      w.Add(kMonthNames[(reading.date.month + 11) % 12]);
      w.Add(" has 30 days");
      break;
    case DateFault::kNoLeapDay:
      w.Add(reading.date.year);
      w.Add(" has no 29 February");
      break;
    case DateFault::kYearStartsZero:
      w.Add("a year does not start with ");
      w.Add(unit);
      break;
    case DateFault::kEverydayNumeral:
      w.Add("the everyday numeral ");
      w.Add(unit);
      w.Add(" instead of a financial one");
      break;
    case DateFault::kYearByUnits:
      w.Add(unit);
      w.Add(" in the year, which is written digit by digit");
      break;
    case DateFault::kMisplacedWord:
      w.Add(unit);
      w.Add(" out of place");
      break;
    case DateFault::kZeroLeftOut:
      // 壹月 → 壹拾壹月, 伍日 → 壹拾伍日; 壹拾月 → 壹拾壹月, 贰拾日 → 贰拾壹日.
      w.Add(written);
      w.Add(" without 零: it can be altered into ");
      // With 拾 last before the closer, a digit can be slipped in behind it: 贰拾日 is split into 贰拾
      // and 日, with 壹 between them. Otherwise 壹拾 goes in front, as in 壹月 to 壹拾壹月. The size is
      // tested first because size() - 2 would wrap around for a shorter text.
      if (written.size() >= 2 && written[written.size() - 2] == kShi) {
        w.Add(written.substr(0, written.size() - 1));
        w.Add(u'壹');
        w.Add(written.back());
      } else {
        w.Add(u"壹拾");
        w.Add(written);
      }
      break;
    case DateFault::kYiLeftOut:
      w.Add(written);
      // The offset is that of 拾, so `written` starts there and the added word lands directly
      // before it: 拾伍日 becomes 贰拾伍日. A month can't be raised that way, as there is no month 20 or
      // above, so 拾壹月 is only shown as the rule writes it, 壹拾壹月.
      if (is_day) {
        w.Add(" without 壹: it can be altered into 贰");
      } else {
        w.Add(" without 壹: the rule writes 壹");
      }
      w.Add(written);
      break;
    case DateFault::kZeroAdded:
      w.Add(written);
      w.Add(is_day ? ": the rule writes 零 only before days 1 to 9, 10, 20 and 30"
                   : ": the rule writes 零 only in 零壹月, 零贰月 and 零壹拾月");
      break;
    case DateFault::kTraditionalForm:
      w.Add(unit);
      w.Add(" where the rule writes ");
      w.Add(SimplifiedOf(unit));
      break;
    default:
      // The rest need nothing from the text or the date; kNone comes out as "valid" here, whereas
      // the Chinese description leaves it empty.
      w.Add(Reason(reading.fault));
      break;
  }
  return out;
}

ChineseFaultText DescribeDateFaultInChinese(const DateReading& reading, std::u16string_view text,
                                            std::uint64_t characters_before) noexcept {
  ChineseFaultText out;
  switch (reading.fault) {
    case DateFault::kNone:
      return out;
    // This fault and kDayPast30 need a number from the date, which the @ of a fixed reason can't
    // supply. They are returned without a place, since the date itself is at fault and not one
    // character.
    case DateFault::kNoLeapDay:
      detail::AppendNumber(out, reading.date.year);
      detail::Append(out, u"年没有2月29日");
      return out;
    case DateFault::kDayPast30:
      detail::AppendNumber(out, reading.date.month);
      detail::Append(out, u"月只有30天");
      return out;
    default:
      break;
  }
  // Relies on the calendar's faults standing together in DateFault, from kNoMonthZero to
  // kNoLeapDay; one added outside that range would be given a place.
  const bool calendar =
      reading.fault >= DateFault::kNoMonthZero && reading.fault <= DateFault::kNoLeapDay;
  // Only faults of writing get a place: "2026-12" lacks its day at offset 7, the end of the text,
  // and reads 在文字末尾：缺少日, while month 13 is just 一年只有12个月. An empty date has no character to point
  // at.
  detail::WriteChineseReason(ReasonInChinese(reading.fault),
                             !calendar && reading.fault != DateFault::kEmpty, reading.offset, text,
                             out, characters_before);
  return out;
}

}  // namespace talvok
