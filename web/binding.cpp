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
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/amount_rules.h"
#include "core/date_rule.h"
#include "core/upper_conversion.h"
#include "core/upper_reading.h"
#include "model/converter_model.h"

namespace talvok {
namespace {

// The page's script numbers the lists here, and the model's notices and
// clipboard results, too: each is listed once, in C++, and the module names
// it (the *_names exports), so that the script checks its numbering at load.
#define TALVOK_ENUMERATOR(name) k##name,

// Texts passed each way, in UTF-16 units.
#define TALVOK_SLOTS(X)                                                    \
  X(LowerField) /* the lowercase field, both ways */                       \
  X(UpperField) /* the uppercase field, both ways */                       \
  X(Input)      /* a pasted text, a text to read back or to convert */     \
  X(Output)     /* a converted or read-back amount */                      \
  X(Reason)     /* why a text cannot be read back, or a date is refused */ \
  X(IsoDate)    /* a typed date as YYYY-MM-DD, for the date picker */
enum Slot : int { TALVOK_SLOTS(TALVOK_ENUMERATOR) kSlotCount };
std::u16string slots[kSlotCount];

// What an action asks of the page, beyond the fields: each one bit of
// effects(), 1 << its number.
#define TALVOK_EFFECTS(X) \
  X(FieldsShown)          \
  X(LowerSelected)
enum Effect : int { TALVOK_EFFECTS(TALVOK_ENUMERATOR) };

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
    effects |= 1 << kFieldsShown;
    return true;
  }
  std::size_t LowerCaret() override { return caret; }
  void SelectLower(FieldRange range) override {
    selection = range;
    effects |= 1 << kLowerSelected;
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

// The date group's own messages (the model's copy failure names the amount).
#define TALVOK_DATE_TEXTS(X)                                               \
  /* a copy the browser rejected */                                        \
  X(CopyFailed, u"抱歉，大写日期未能放到剪贴板上。\n请按“复制”再试一次。") \
  /* Copy with no date */                                                  \
  X(NothingToCopy, u"请先填写出票日期。")                                  \
  /* Copy with a refused date (its reason follows on the next line) */     \
  X(Refused, u"抱歉，该日期有误，未复制。")
#define TALVOK_DATE_TEXT(name, text) text,
constexpr std::u16string_view kDateTexts[] = {TALVOK_DATE_TEXTS(TALVOK_DATE_TEXT)};

// The messages of the readings' own Copy buttons (an amount or a date read
// back from its uppercase).
#define TALVOK_READING_TEXTS(X)                                              \
  /* a copy the browser rejected */                                          \
  X(CopyFailed, u"抱歉，读出的结果未能放到剪贴板上。\n请按“复制”再试一次。") \
  /* Copy with nothing read */                                               \
  X(NothingToCopy, u"请先填写要读的大写文字。")                              \
  /* Copy of a refused text (its reason follows on the next line) */         \
  X(Refused, u"抱歉，该大写文字有误，未复制。")
constexpr std::u16string_view kReadingTexts[] = {TALVOK_READING_TEXTS(TALVOK_DATE_TEXT)};
#undef TALVOK_DATE_TEXT

// Where the last uppercase date read back was refused.
std::size_t upper_date_offset = 0;

// The page's own words for 小写金额 and the browser's clipboard, where a
// browser differs from a program's clipboard.
#define TALVOK_PAGE_TEXTS(X)                                                                                    \
  /* before why a Ctrl+V into 小写金额 was refused */                                                       \
  X(NotPasted, u"未粘贴：")                                                                                     \
  /* Ctrl+V with nothing on the clipboard that tidies to a text */                                              \
  X(NothingToPaste, u"剪贴板中没有可粘贴的金额。")                                                              \
  /* Paste-and-copy read an empty clipboard */                                                                  \
  X(EmptyClipboard, u"剪贴板是空的，没有金额可以转换。\n请先复制金额，再按“粘贴复制”。")                        \
  /* the browser does not let the page read the clipboard (on a phone, too) */                                  \
  X(NotAllowed,                                                                                                 \
    u"浏览器不允许本页读取剪贴板。\n"                                                             \
    u"请把金额粘贴到“小写金额”中（按 Ctrl+V；手机上长按该栏，选“粘贴”），再按“复制”。")                         \
  /* an empty read that waited for the user to answer the browser: either may be why */                         \
  X(EmptyAfterPrompt,                                                                                           \
    u"没有读到文字：剪贴板可能是空的，也可能是浏览器等您确认时放弃了读取。\n" \
    u"如果剪贴板中有金额，请再按一次“粘贴复制”。")                                                              \
  /* a write the browser rejected once the click's moment had passed */                                         \
  X(WriteExpired,                                                                                               \
    u"大写金额未能放到剪贴板上：浏览器只在点按后的片刻内允许写入。\n"             \
    u"金额已转换，请按“复制”。")
#define TALVOK_PAGE_TEXT(name, text) text,
constexpr std::u16string_view kPageTexts[] = {TALVOK_PAGE_TEXTS(TALVOK_PAGE_TEXT)};
#undef TALVOK_PAGE_TEXT

// Why 小写金额 refuses a text, in the page's words.
static_assert(kMaxIntegerDigits == 12 && kMaxFractionDigits == 2,
              "the words below name the limits");
std::u16string_view AmountReason(AmountFault fault) {
  switch (fault) {
    case AmountFault::kNone:
    case AmountFault::kNoDigit:  // a field may hold a lone point while the user types
      break;
    case AmountFault::kTooManyIntegerDigits:
      return u"整数最多12位";
    case AmountFault::kTooManyFractionDigits:
      return u"小数最多两位";
    case AmountFault::kSecondPoint:
      return u"只能有一个小数点";
    case AmountFault::kBadCharacter:
      return u"只能输入数字和小数点";
  }
  return {};
}

// The column group (批量转换). Why a line of a column is refused: the amount
// faults, by their own numbers, and a line with a tab, which is a row of
// several cells.
#define TALVOK_COLUMN_FAULTS(X) \
  X(None)                       \
  X(TooManyIntegerDigits)       \
  X(TooManyFractionDigits)      \
  X(SecondPoint)                \
  X(BadCharacter)               \
  X(NoDigit)                    \
  X(Tab)
#define TALVOK_COLUMN_ENUMERATOR(name) kColumn##name,
enum ColumnFault : int { TALVOK_COLUMN_FAULTS(TALVOK_COLUMN_ENUMERATOR) };
#undef TALVOK_COLUMN_ENUMERATOR
static_assert(kColumnTooManyIntegerDigits == static_cast<int>(AmountFault::kTooManyIntegerDigits) &&
                  kColumnTooManyFractionDigits ==
                      static_cast<int>(AmountFault::kTooManyFractionDigits) &&
                  kColumnSecondPoint == static_cast<int>(AmountFault::kSecondPoint) &&
                  kColumnBadCharacter == static_cast<int>(AmountFault::kBadCharacter) &&
                  kColumnNoDigit == static_cast<int>(AmountFault::kNoDigit),
              "a line's fault is its amount fault");

// The most a column takes at once; a larger one is refused before it is
// converted, so that a paste never freezes the tab. Its message names them.
constexpr std::size_t kMaxColumnLines = 100000;
constexpr std::size_t kMaxColumnUnits = 4000000;

// The column group's words; # stands for a number the page puts in.
#define TALVOK_COLUMN_TEXTS(X)                                                  \
  /* a line with a tab: cells of a row */                                       \
  X(Tab, u"有制表符：一行只能有一个金额，请只复制一列")                         \
  /* a column beyond kMaxColumnLines or kMaxColumnUnits */                      \
  X(TooLarge, u"一次最多转换100000行、4000000个字符，本次未转换。请分批粘贴。") \
  /* before a refused line's reason */                                          \
  X(Line, u"第#行：")                                                           \
  /* the lines converted, and those refused */                                  \
  X(Lines, u"共#行")                                                            \
  X(Refused, u"，#行有误：")                                                    \
  /* refused lines beyond those listed */                                       \
  X(More, u"另有#行有误，未列出")                                               \
  /* while a long column is converted */                                        \
  X(Working, u"正在转换：#/#行")                                                \
  /* Copy with an empty column */                                               \
  X(NothingToCopy, u"请先填写要转换的金额，每行一个。")                         \
  /* a copy the browser rejected */                                             \
  X(CopyFailed, u"抱歉，大写金额列未能放到剪贴板上。\n请按“复制”再试一次。")
#define TALVOK_COLUMN_TEXT(name, text) text,
constexpr std::u16string_view kColumnTexts[] = {TALVOK_COLUMN_TEXTS(TALVOK_COLUMN_TEXT)};
#undef TALVOK_COLUMN_TEXT
#define TALVOK_COLUMN_TEXT(name, text) kColumnText##name,
enum ColumnText : int { TALVOK_COLUMN_TEXTS(TALVOK_COLUMN_TEXT) };
#undef TALVOK_COLUMN_TEXT
static_assert(kMaxColumnLines == 100000 && kMaxColumnUnits == 4000000, "TooLarge names the limits");

// Each line's fault (ColumnFault) and the place of the character that shows
// it, in UTF-16 units of the line as written.
std::vector<std::uint8_t> column_faults;
std::vector<std::uint32_t> column_offsets;

// Where the unit at `offset` of the tidied `kept` stands in `line` as
// written. The clean-up only leaves units out (spaces, the sign in front,
// thousands commas: when it leaves one out, `kept` has none of its kind) and
// makes ． a '.', so matching each unit with the first that can be it finds
// the one it came from.
std::size_t WrittenOffset(std::u16string_view line, std::u16string_view kept, std::size_t offset) {
  std::size_t k = 0;
  for (std::size_t i = 0; i < line.size() && k < kept.size(); ++i) {
    if (line[i] == kept[k] || (line[i] == u'\uFF0E' && kept[k] == u'.')) {
      if (k == offset) return i;
      ++k;
    }
  }
  return line.size();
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

// Each list's names in its order, each followed by a space ("Copied Busy
// Failed "): the page's script checks that it numbers the list so too.
#define TALVOK_NAME(name) #name " "
#define TALVOK_DATE_TEXT_NAME(name, text) TALVOK_NAME(name)
EXPORT(notice_names) const char* NoticeNames() { return TALVOK_NOTICES(TALVOK_NAME); }
EXPORT(paste_read_names) const char* PasteReadNames() { return TALVOK_PASTE_READS(TALVOK_NAME); }
EXPORT(copy_outcome_names) const char* CopyOutcomeNames() {
  return TALVOK_COPY_OUTCOMES(TALVOK_NAME);
}
EXPORT(slot_names) const char* SlotNames() { return TALVOK_SLOTS(TALVOK_NAME); }
EXPORT(effect_names) const char* EffectNames() { return TALVOK_EFFECTS(TALVOK_NAME); }
EXPORT(date_text_names) const char* DateTextNames() {
  return TALVOK_DATE_TEXTS(TALVOK_DATE_TEXT_NAME);
}
EXPORT(reading_text_names) const char* ReadingTextNames() {
  return TALVOK_READING_TEXTS(TALVOK_DATE_TEXT_NAME);
}
EXPORT(page_text_names) const char* PageTextNames() {
  return TALVOK_PAGE_TEXTS(TALVOK_DATE_TEXT_NAME);  // named as the date texts are
}
EXPORT(column_fault_names) const char* ColumnFaultNames() {
  return TALVOK_COLUMN_FAULTS(TALVOK_NAME);
}
EXPORT(column_text_names) const char* ColumnTextNames() {
  return TALVOK_COLUMN_TEXTS(TALVOK_DATE_TEXT_NAME);
}
// Each notice's words, by its number.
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
    slots[kReason] = DescribeUpperFaultInChinese(reading, slots[kInput]).view();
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
    slots[kReason] = DescribeDateFaultInChinese(reading, text).view();
  }
  return static_cast<int>(reading.fault);
}
EXPORT(date_offset) std::size_t DateOffset() { return ReadDigitDate(slots[kInput]).offset; }
// The date group's own messages, as date_text_names numbers them.
EXPORT(date_text_data) const char16_t* DateTextData(int n) { return kDateTexts[n].data(); }
EXPORT(date_text_size) std::size_t DateTextSize(int n) { return kDateTexts[n].size(); }
// The page's own words, as page_text_names numbers them.
EXPORT(page_text_data) const char16_t* PageTextData(int n) { return kPageTexts[n].data(); }
EXPORT(page_text_size) std::size_t PageTextSize(int n) { return kPageTexts[n].size(); }

// A text pasted into 小写金额 (the input slot), tidied as Paste-and-copy
// tidies the clipboard's text, into the output slot.
EXPORT(clean_pasted) void CleanPasted() {
  slots[kOutput] = CleanPastedAmount(UpToFirstNul(std::u16string_view(slots[kInput])));
}
// The input slot judged by the amount rule: 0 when 小写金额 may hold it,
// otherwise the fault's code, with why in Chinese in the reason slot.
EXPORT(check_amount) int CheckAmount() {
  const AmountCheck check = CheckAmountText(slots[kInput]);
  slots[kReason] = AmountReason(check.fault);
  return static_cast<int>(check.fault);
}

// The input slot read back as an uppercase date, as a bank takes it or
// (`strict`) only as the rule writes it: the date as YYYY-MM-DD into the
// output slot, or the reason into the reason slot; returns the fault's code
// (0: a date), the same codes as talvok-cli --date --reverse [--strict].
EXPORT(read_upper_date) int ReadUpperDate_(int strict) {
  const std::u16string_view text = slots[kInput];
  const DateReading reading =
      ReadUpperDate(text, strict ? DateForms::kAsTheRuleWrites : DateForms::kAsTheBankTakes);
  slots[kOutput].clear();
  slots[kReason].clear();
  upper_date_offset = reading.offset;
  if (reading.fault == DateFault::kNone) {
    char iso[kIsoDateLength];
    FormatIsoDate(reading.date, iso);
    slots[kOutput].assign(iso, iso + kIsoDateLength);
  } else {
    slots[kReason] = DescribeDateFaultInChinese(reading, text).view();
  }
  return static_cast<int>(reading.fault);
}
EXPORT(upper_date_offset) std::size_t UpperDateOffset() { return upper_date_offset; }
// The readings' Copy messages, as reading_text_names numbers them.
EXPORT(reading_text_data) const char16_t* ReadingTextData(int n) { return kReadingTexts[n].data(); }
EXPORT(reading_text_size) std::size_t ReadingTextSize(int n) { return kReadingTexts[n].size(); }

// The column group: the input slot holds lines, each but the last ended by
// '\n'. Each line is tidied as a pasted cell is and converted: its uppercase,
// or nothing when it is empty or refused, followed by '\n', into the output
// slot, so that every row keeps its place; its fault and place into
// column_faults and column_offsets; the reasons of the first `reasons_wanted`
// refused lines, each followed by '\n', into the reason slot. One call for
// many lines: the page sends a whole column, or a long one in slices.
// Returns the number of lines.
EXPORT(convert_column) std::size_t ConvertColumn(std::size_t reasons_wanted) {
  const std::u16string_view column = slots[kInput];
  std::u16string& out = slots[kOutput];
  std::u16string& reasons = slots[kReason];
  out.clear();
  reasons.clear();
  column_faults.clear();
  column_offsets.clear();
  std::u16string tidied;
  char16_t upper[kMaxUpperLength];
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(column.find(u'\n', start), column.size());
    const std::u16string_view line = column.substr(start, end - start);
    int fault = kColumnNone;
    std::size_t offset = 0;
    const std::size_t tab = line.find(u'\t');
    if (tab != line.npos) {
      fault = kColumnTab;
      offset = tab;
    } else {
      tidied.assign(line);
      CleanPastedAmountInPlace(tidied);
      // An empty cell keeps its empty row; any other needs a digit, as
      // talvok-cli --clean judges a line. One scan for the verdict and the
      // words.
      if (!tidied.empty()) {
        const AmountScan scan = CompleteAmount(ScanAmountUnits(tidied.data(), tidied.size()));
        if (scan.fault != AmountFault::kNone) {
          fault = static_cast<int>(scan.fault);
          offset = WrittenOffset(line, tidied, scan.offset);
        } else {
          out.append(upper, WriteUpperUtf16(scan.amount, upper));
        }
      }
    }
    out += u'\n';
    if (fault != kColumnNone && reasons_wanted > 0) {
      --reasons_wanted;
      if (fault == kColumnTab) {
        reasons += kColumnTexts[kColumnTextTab];
      } else {
        reasons +=
            DescribeAmountFaultInChinese(static_cast<AmountFault>(fault), offset, line).view();
      }
      reasons += u'\n';
    }
    column_faults.push_back(static_cast<std::uint8_t>(fault));
    column_offsets.push_back(static_cast<std::uint32_t>(offset));
    if (end == column.size()) break;
    start = end + 1;
  }
  return column_faults.size();
}
EXPORT(column_faults_data) const std::uint8_t* ColumnFaultsData() { return column_faults.data(); }
EXPORT(column_offsets_data) const std::uint32_t* ColumnOffsetsData() {
  return column_offsets.data();
}
EXPORT(max_column_lines) std::size_t MaxColumnLines() { return kMaxColumnLines; }
EXPORT(max_column_units) std::size_t MaxColumnUnits() { return kMaxColumnUnits; }
// The column group's words, as column_text_names numbers them.
EXPORT(column_text_data) const char16_t* ColumnTextData(int n) { return kColumnTexts[n].data(); }
EXPORT(column_text_size) std::size_t ColumnTextSize(int n) { return kColumnTexts[n].size(); }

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
