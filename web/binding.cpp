// The converter model and the core for the web page, compiled to
// WebAssembly. The page's script is the view: before each action it puts the
// fields' texts and the caret into the slots here, calls the action, and
// then carries out what the action left behind (the fields to show, the
// selection to set, the message to open). The clipboard's reads and writes
// are the script's too, as promises: the model's steps take their results.
//
// No imports: the module needs nothing from the page but its calls. Memory
// that runs out ends the call with a trap (there is no unwinding here); the
// script then throws this instance away and starts a fresh one with the
// state from before the call, so that no action is left half done.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "core/amount_rules.h"
#include "core/date_rule.h"
#include "core/upper_conversion.h"
#include "core/upper_reading.h"
#include "model/converter_model.h"

namespace talvok {
namespace {

// Texts passed each way, in UTF-16 units.
enum Slot : int {
  kLowerField,  // the lowercase field, both ways
  kUpperField,  // the uppercase field, both ways
  kInput,       // a pasted text, a text to read back or to convert
  kOutput,      // a converted or read-back amount
  kReason,      // why a text cannot be read back, or a date is refused
  kIsoDate,     // a typed date as YYYY-MM-DD, for the date picker
  kSlotCount,
};
std::u16string slots[kSlotCount];

// What an action asks of the page, beyond the fields.
enum Effect : int {
  kFieldsShown = 1,
  kLowerSelected = 2,
};

class PageView : public ConverterView {
 public:
  std::size_t caret = 0;
  int effects = 0;
  FieldRange selection;
  int notice = -1;

  bool ReadFields(std::u16string& lower, std::u16string& upper) override {
    lower = slots[kLowerField];
    upper = slots[kUpperField];
    return true;
  }
  bool ShowFields(const std::u16string& lower, const std::u16string& upper) override {
    slots[kLowerField] = lower;
    slots[kUpperField] = upper;
    effects |= kFieldsShown;
    return true;
  }
  std::size_t LowerCaret() override { return caret; }
  void SelectLower(FieldRange range) override {
    selection = range;
    effects |= kLowerSelected;
  }
  // Every action shows at most one message, as its last step: the page
  // opens it once the call has returned.
  void Show(Notice shown) override { notice = static_cast<int>(shown); }
};

// The page writes through promises; nothing here reads or writes the
// clipboard itself (the model's one-step actions are not exported).
class NoClipboard : public ClipboardPort {
 public:
  PasteRead ReadText(std::u16string&) override { return PasteRead::kNotAllowed; }
  CopyOutcome WriteText(const std::u16string&) override { return CopyOutcome::kBusy; }
};

PageView view;
NoClipboard no_clipboard;
ConverterModel model(view, no_clipboard);

void StartAction(std::size_t caret) {
  view.caret = caret;
  view.effects = 0;
  view.notice = -1;
}

// Why a text is not an uppercase amount, in Chinese: the same reasons that
// talvok-cli --reverse gives in English. `@` stands for the character at the
// offset.
const char16_t* ReasonInChinese(UpperFault fault) {
  switch (fault) {
    case UpperFault::kNone:
      return u"";
    case UpperFault::kUnitWithoutDigit:
      return u"单位「@」前缺少数字";
    case UpperFault::kUnitForZero:
      return u"数位为 0 时不写「@」";
    case UpperFault::kEverydayNumeral:
      return u"「@」是普通数字，应写大写数字";
    case UpperFault::kMissingZheng:
      return u"「元」后缺少「整」";
    case UpperFault::kZhengAfterFen:
      return u"「分」后不写「@」";
    case UpperFault::kDoubleZero:
      return u"两个「零」连写";
    case UpperFault::kNeedlessZero:
      return u"此处不应有「零」";
    case UpperFault::kMissingZero:
      return u"此处按规定应写「零」";
    case UpperFault::kUnitOrder:
      return u"单位顺序错误或重复";
    case UpperFault::kEmptySection:
      return u"全为零的一节后不写「@」";
    case UpperFault::kTooManyDigits:
      return u"整数超过 12 位";
    case UpperFault::kGapAfterPrefix:
      return u"「人民币」与金额之间有空格";
    case UpperFault::kEmpty:
      return u"没有金额";
    case UpperFault::kIncomplete:
      return u"金额不完整";
    case UpperFault::kTwoDigits:
      return u"两个数字连写";
    case UpperFault::kMissingUnit:
      return u"数字后缺少「角」或「分」";
    case UpperFault::kSpaceInside:
      return u"金额中间有空格";
    case UpperFault::kTextAfterAmount:
      return u"金额之后还有文字";
    case UpperFault::kMisplacedWord:
      return u"「@」的位置不对";
    case UpperFault::kBadCharacter:
      return u"「@」不是大写金额用字";
    case UpperFault::kPrefixWritten:
      return u"金额前写有「人民币」";
    case UpperFault::kYuanVariant:
      return u"写作「@」而非「元」";
    case UpperFault::kZhengVariant:
      return u"写作「正」而非「整」";
    case UpperFault::kZhengLeftOut:
      return u"「角」后省略了「整」";
    case UpperFault::kZeroAdded:
      return u"此处多写了「零」";
    case UpperFault::kZeroLeftOut:
      return u"此处省略了「零」";
    case UpperFault::kTraditionalForm:
      return u"繁体字「@」";
    case UpperFault::kZeroYuanLeftOut:
      return u"省略了「零元」";
  }
  return u"";
}

// The date group's messages: a copy the browser rejected; Copy with no date;
// Copy with a refused date (its reason follows on the next line).
constexpr std::u16string_view kDateTexts[] = {
    u"抱歉，大写日期未能放到剪贴板上。\n请按“复制”再试一次。",
    u"请先填写出票日期。",
    u"抱歉，该日期有误，未复制。",
};

// Why a typed date is refused, in Chinese: the same faults that
// talvok-cli --date names in English. `@` stands for the character at the
// offset; the calendar's reasons are put together in WriteDateReason.
const char16_t* DateReasonInChinese(DateFault fault) {
  switch (fault) {
    case DateFault::kNone:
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

void AppendNumber(std::u16string& out, std::size_t n) {
  char16_t digits[24];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char16_t>(u'0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count > 0) out += digits[--count];
}

// "第3个字「零」：两个「零」连写", counting characters from 1; a fault at the
// end of the text is placed there. Without `placed`, the reason alone.
void WriteReason(std::u16string_view reason, bool placed, std::size_t offset,
                 std::u16string_view text, std::u16string& out) {
  out.clear();
  std::u16string_view at;  // the character at the offset, whole
  if (offset < text.size()) {
    const bool pair = offset + 1 < text.size() && (text[offset] & 0xFC00) == 0xD800 &&
                      (text[offset + 1] & 0xFC00) == 0xDC00;
    at = text.substr(offset, pair ? 2 : 1);
  }
  if (placed) {
    if (at.empty()) {
      out += u"在文字末尾";
    } else {
      std::size_t characters = 1;
      for (std::size_t i = 0; i < offset; ++i) {
        if ((text[i] & 0xFC00) != 0xDC00) ++characters;
      }
      out += u"第";
      AppendNumber(out, characters);
      out += u"个字「";
      out += at;
      out += u"」";
    }
    out += u"：";
  }
  for (const char16_t unit : reason) {
    if (unit == u'@') {
      out += at;
    } else {
      out += unit;
    }
  }
}

// A date that does not exist is refused for what it is, "2026年没有2月29日";
// a text that is not written as a date, at the character that shows it.
void WriteDateReason(const DateReading& reading, std::u16string_view text, std::u16string& out) {
  switch (reading.fault) {
    case DateFault::kNoLeapDay:
      out.clear();
      AppendNumber(out, reading.date.year);
      out += u"年没有2月29日";
      return;
    case DateFault::kDayPast30:
      out.clear();
      AppendNumber(out, reading.date.month);
      out += u"月只有30天";
      return;
    default:
      break;
  }
  const bool calendar =
      reading.fault >= DateFault::kNoMonthZero && reading.fault <= DateFault::kNoLeapDay;
  WriteReason(DateReasonInChinese(reading.fault), !calendar && reading.fault != DateFault::kEmpty,
              reading.offset, text, out);
}

}  // namespace
}  // namespace talvok

using namespace talvok;

#define EXPORT(name) extern "C" __attribute__((export_name(#name)))

// A slot made `units` long, for the page to write into.
EXPORT(slot_resize) char16_t* SlotResize(int slot, std::size_t units) {
  slots[slot].resize(units);
  return slots[slot].data();
}
EXPORT(slot_data) const char16_t* SlotData(int slot) { return slots[slot].data(); }
EXPORT(slot_size) std::size_t SlotSize(int slot) { return slots[slot].size(); }

// The model's own texts, read in place (no allocation: the page keeps them
// after every action, to start a fresh instance from).
EXPORT(model_lower_data) const char16_t* ModelLowerData() { return model.lower().data(); }
EXPORT(model_lower_size) std::size_t ModelLowerSize() { return model.lower().size(); }
EXPORT(model_upper_data) const char16_t* ModelUpperData() { return model.upper().data(); }
EXPORT(model_upper_size) std::size_t ModelUpperSize() { return model.upper().size(); }

// What the last action asks of the page.
EXPORT(effects) int Effects() { return view.effects; }
EXPORT(selection_start) std::size_t SelectionStart() { return view.selection.start; }
EXPORT(selection_end) std::size_t SelectionEnd() { return view.selection.end; }
EXPORT(notice) int NoticeShown() { return view.notice; }

EXPORT(notice_text_data) const char16_t* NoticeTextData(int notice) {
  return TextOf(static_cast<Notice>(notice)).text.data();
}
EXPORT(notice_text_size) std::size_t NoticeTextSize(int notice) {
  return TextOf(static_cast<Notice>(notice)).text.size();
}
EXPORT(notice_caption_data) const char16_t* NoticeCaptionData(int notice) {
  return TextOf(static_cast<Notice>(notice)).caption.data();
}
EXPORT(notice_caption_size) std::size_t NoticeCaptionSize(int notice) {
  return TextOf(static_cast<Notice>(notice)).caption.size();
}
EXPORT(caption_data) const char16_t* CaptionData() { return DialogCaption().data(); }
EXPORT(caption_size) std::size_t CaptionSize() { return DialogCaption().size(); }
EXPORT(home_page_data) const char16_t* HomePageData() { return HomePageAddress().data(); }
EXPORT(home_page_size) std::size_t HomePageSize() { return HomePageAddress().size(); }
EXPORT(max_pasted_length) std::size_t MaxPastedLength() { return kMaxPastedLength; }

// The actions. The fields' slots hold what the page shows; `caret` is where
// the lowercase field's caret stands.
EXPORT(lower_edited) void LowerEdited(std::size_t caret) {
  StartAction(caret);
  model.LowerEdited();
}
EXPORT(copy_written) void CopyWritten(int outcome) {
  StartAction(0);
  model.CopyWritten(static_cast<CopyOutcome>(outcome));
}
// The pasted text is in the input slot; true: write the model's upper().
EXPORT(paste_read) bool PasteRead_(int read) {
  StartAction(0);
  std::u16string pasted;
  if (static_cast<PasteRead>(read) == PasteRead::kText) {
    pasted.assign(UpToFirstNul(std::u16string_view(slots[kInput])));
  }
  slots[kInput].clear();
  return model.PasteAndCopyRead(static_cast<PasteRead>(read), std::move(pasted));
}
EXPORT(paste_written) void PasteWritten(int outcome) {
  StartAction(0);
  model.PasteAndCopyWritten(static_cast<CopyOutcome>(outcome));
}
EXPORT(about) void About() {
  StartAction(0);
  model.About();
}
// The fields' slots hold the state to take over (from an instance that ran
// out of memory).
EXPORT(restore) void Restore() { model.Restore(slots[kLowerField], slots[kUpperField]); }

// The uppercase text of the input slot into the output slot (empty: refused).
EXPORT(convert) void Convert() { slots[kOutput] = ConvertAmountToUpper(slots[kInput]); }
// The input slot read back as an uppercase amount: the digits into the
// output slot, or the reason into the reason slot; returns the fault's code
// (0: read), the same codes as talvok-cli --reverse.
EXPORT(read_upper) int ReadUpper() {
  const UpperReading reading = ReadUpperAmount(slots[kInput], UpperForms::kAsTheRulesAllow);
  slots[kOutput].clear();
  slots[kReason].clear();
  if (reading.fault == UpperFault::kNone) {
    char digits[kMaxAmountDigitsLength];
    const std::size_t length = FormatAmountDigits(reading.amount, digits);
    slots[kOutput].assign(digits, digits + length);
  } else {
    WriteReason(ReasonInChinese(reading.fault), reading.fault != UpperFault::kEmpty, reading.offset,
                slots[kInput], slots[kReason]);
  }
  return static_cast<int>(reading.fault);
}
EXPORT(reading_offset) std::size_t ReadingOffset() {
  return ReadUpperAmount(slots[kInput], UpperForms::kAsTheRulesAllow).offset;
}

// The input slot read as a date typed with digits: the rule's uppercase into
// the output slot and the date as YYYY-MM-DD into its slot, or the reason
// into the reason slot; returns the fault's code (0: a date), the same codes
// as talvok-cli --date.
EXPORT(convert_date) int ConvertDate() {
  const std::u16string_view text = slots[kInput];
  const DateReading reading = ReadDigitDate(text);
  slots[kOutput].clear();
  slots[kReason].clear();
  slots[kIsoDate].clear();
  if (reading.fault == DateFault::kNone) {
    char16_t upper[kMaxRuleDateLength];
    slots[kOutput].assign(upper, WriteUpperDate(reading.date, upper));
    char iso[kIsoDateLength];
    FormatIsoDate(reading.date, iso);
    slots[kIsoDate].assign(iso, iso + kIsoDateLength);
  } else {
    WriteDateReason(reading, text, slots[kReason]);
  }
  return static_cast<int>(reading.fault);
}
EXPORT(date_offset) std::size_t DateOffset() { return ReadDigitDate(slots[kInput]).offset; }
// The date group's own messages (the model's copy failure names the amount).
EXPORT(date_text_data) const char16_t* DateTextData(int n) { return kDateTexts[n].data(); }
EXPORT(date_text_size) std::size_t DateTextSize(int n) { return kDateTexts[n].size(); }

// What a throw would need. Nothing unwinds in this build: a throw (a
// std::bad_alloc from the model's own allocations) ends the call with a trap,
// and the page starts over from the state before the call.
extern "C" void* __cxa_allocate_exception(std::size_t) { __builtin_trap(); }
extern "C" void __cxa_throw(void*, void*, void (*)(void*)) { __builtin_trap(); }

// The library's operator new, built without exceptions, answers a failed
// allocation with a null pointer, which the strings would then write
// through. Here it traps instead, like a throw.
void* operator new(std::size_t size) {
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  __builtin_trap();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
