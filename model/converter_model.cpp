#include "model/converter_model.h"

#include <algorithm>
#include <utility>

#include "core/amount_rules.h"
#include "core/upper_conversion.h"
#include "model/faults.h"
#include "product/version.h"

namespace talvok {

namespace {

#define TALVOK_UTF16_(s) u##s
#define TALVOK_UTF16(s) TALVOK_UTF16_(s)

constexpr char16_t kCopiedText[] = u"复制成功！";
constexpr char16_t kCopiedCaption[] = u"恭喜";
// Why a pasted text was refused: the limits of the amount rules, in words.
constexpr char16_t kPasteRefusedText[] =
    u"抱歉，您所复制的字符串格式有误。\n本程序仅能处理12位整数，以及两位小数。";
static_assert(kMaxIntegerDigits == 12 && kMaxFractionDigits == 2,
              "the paste message states the amount limits in words");
constexpr char16_t kCopyFailedText[] = u"抱歉，大写金额未能放到剪贴板上。\n请按“复制”再试一次。";
constexpr char16_t kHomePage[] = TALVOK_UTF16(TALVOK_HOME_PAGE);
constexpr char16_t kAboutText[] = u"岚溪塔沃克 " TALVOK_UTF16(TALVOK_RELEASE_TEXT) u"\n"
                                  u"\n"
                                  u"如果您有任何意见或建议，请与我联系。\n"
                                  u"\n"
                                  u"岚溪阁:" TALVOK_UTF16(TALVOK_HOME_PAGE) u"\n"
                                  u"作者邮箱:" TALVOK_UTF16(TALVOK_MAIL) u"\n";
constexpr char16_t kAboutCaption[] = u"关于...";
constexpr char16_t kPasteNotAllowedText[] =
    u"浏览器不允许本页读取剪贴板。\n请把金额粘贴到“小写金额”中（Ctrl+V），再按“复制”。";
constexpr char16_t kCaption[] = u"岚溪塔沃克 (" TALVOK_UTF16(TALVOK_RELEASE_TEXT) u")";

// Puts the model's texts, and the fields with them, back as they were when
// an action stops half-way (memory ran out, a field could not be written,
// the clipboard was busy), unless the action has gone through.
class Rollback {
 public:
  Rollback(ConverterView& view, std::u16string& lower, std::u16string& upper)
      : view_(view), lower_(lower), upper_(upper), saved_lower_(lower), saved_upper_(upper) {}
  ~Rollback() {
    if (!armed_) return;
    lower_.swap(saved_lower_);
    upper_.swap(saved_upper_);
    // The members are right whatever happens now; a field that cannot be
    // written has been reported by the view, and nothing may leave here.
    try {
      static_cast<void>(view_.ShowFields(lower_, upper_));
    } catch (...) {
    }
  }
  Rollback(const Rollback&) = delete;
  Rollback& operator=(const Rollback&) = delete;
  void Disarm() noexcept { armed_ = false; }
  // Disarms it and hands over the texts it would have put back.
  void Release(std::u16string& lower, std::u16string& upper) noexcept {
    armed_ = false;
    lower.swap(saved_lower_);
    upper.swap(saved_upper_);
  }

 private:
  ConverterView& view_;
  std::u16string& lower_;
  std::u16string& upper_;
  std::u16string saved_lower_;
  std::u16string saved_upper_;
  bool armed_ = true;
};

}  // namespace

NoticeText TextOf(Notice notice) noexcept {
  switch (notice) {
    case Notice::kCopied:
      return {kCopiedText, kCopiedCaption};
    case Notice::kPasteRefused:
      return {kPasteRefusedText, {}};
    case Notice::kCopyFailed:
      return {kCopyFailedText, {}};
    case Notice::kAbout:
      return {kAboutText, kAboutCaption};
    case Notice::kPasteNotAllowed:
      return {kPasteNotAllowedText, {}};
    case Notice::kOutOfMemory:
      return {ExceptionText(true), {}};
    case Notice::kUnexpectedError:
      return {ExceptionText(false), {}};
  }
  return {};
}

std::u16string_view HomePageAddress() noexcept { return kHomePage; }

std::u16string_view DialogCaption() noexcept { return kCaption; }

FieldRange ReplacedRange(std::u16string_view before, std::u16string_view after,
                         std::size_t caret) noexcept {
  // The text after the caret is what followed the replaced part.
  const std::size_t at = std::min(caret, after.size());
  const std::size_t kept_tail = std::min(after.size() - at, before.size());
  const std::size_t end = before.size() - kept_tail;
  std::size_t start = 0;
  const std::size_t limit = std::min(end, at);
  while (start < limit && before[start] == after[start]) ++start;
  return {start, end};
}

bool ConverterModel::AcceptsLower(std::u16string_view text) noexcept {
  return IsValidAmountText(text);
}

bool ConverterModel::ConvertNow() {
  if (!view_.ReadFields(lower_, upper_)) return false;
  upper_.clear();
  if (!lower_.empty()) {
    [[maybe_unused]] faults::FailingAllocation fault("convert");
    upper_ = ConvertAmountToUpper(lower_);
  }
  return view_.ShowFields(lower_, upper_);
}

void ConverterModel::LowerEdited() {
  // An edit made while a Paste-and-copy's write is outstanding stands,
  // whatever becomes of the write.
  paste_pending_ = false;
  std::u16string accepted = lower_;
  // Fields that could not be read count as a refused edit: the kept text
  // goes back into the field.
  if (view_.ReadFields(lower_, upper_) && AcceptsLower(lower_)) {
    ConvertNow();
    return;
  }
  // Rewriting the field loses its selection: put back the range the edit
  // replaced (the caret, for a keystroke).
  const FieldRange replaced = ReplacedRange(accepted, lower_, view_.LowerCaret());
  lower_.swap(accepted);
  if (view_.ShowFields(lower_, upper_)) view_.SelectLower(replaced);
}

void ConverterModel::LowerEditRefused() {
  paste_pending_ = false;
  // The field still shows the accepted text; only the uppercase field's
  // text is taken, as when an edit is undone after it reached the field.
  std::u16string shown;
  static_cast<void>(view_.ReadFields(shown, upper_));
}

void ConverterModel::Copy() { CopyWritten(clipboard_.WriteText(upper_)); }

void ConverterModel::CopyWritten(CopyOutcome outcome) {
  switch (outcome) {
    case CopyOutcome::kCopied:
      view_.Show(Notice::kCopied);
      break;
    case CopyOutcome::kFailed:
      view_.Show(Notice::kCopyFailed);
      break;
    case CopyOutcome::kBusy:
      break;
  }
}

void ConverterModel::PasteAndCopy() {
  std::u16string pasted;
  const PasteRead read = clipboard_.ReadText(pasted);
  if (!PasteAndCopyRead(read, std::move(pasted))) return;
  // Memory running out while the clipboard's text is prepared leaves the
  // clipboard as it was: the paste is undone as for a busy clipboard.
  class UndoUnlessWritten {
   public:
    explicit UndoUnlessWritten(ConverterModel& model) : model_(model) {}
    ~UndoUnlessWritten() {
      if (!written_) model_.RestoreBeforePaste();
    }
    UndoUnlessWritten(const UndoUnlessWritten&) = delete;
    UndoUnlessWritten& operator=(const UndoUnlessWritten&) = delete;
    bool written_ = false;

   private:
    ConverterModel& model_;
  } undo(*this);
  const CopyOutcome outcome = clipboard_.WriteText(upper_);
  undo.written_ = true;
  PasteAndCopyWritten(outcome);
}

bool ConverterModel::PasteAndCopyRead(PasteRead read, std::u16string pasted) {
  // A new paste replaces any earlier one still waiting for its write.
  paste_pending_ = false;
  // Busy at the read: nothing to read, and nothing to write either. Copying
  // the unchanged amount now would replace what the user had just copied.
  if (read == PasteRead::kBusy) return false;
  if (read == PasteRead::kNotAllowed) {
    view_.Show(Notice::kPasteNotAllowed);
    return false;
  }
  // The pasted text is cleaned and checked aside; the model takes it only
  // once it is accepted.
  if (read == PasteRead::kText) {
    [[maybe_unused]] faults::FailingAllocation fault("paste-clean");
    pasted = CleanPastedAmount(pasted);
  }
  // No text, too long a text, and a text that cleans to nothing are refused
  // too: copying would replace whatever the user had on the clipboard (an
  // image, say) with nothing.
  if (read != PasteRead::kText || pasted.empty() || !AcceptsLower(pasted)) {
    // The uppercase field shows the stored text again.
    if (view_.ShowFields(lower_, upper_)) view_.Show(Notice::kPasteRefused);
    return false;
  }

  // From here until the write has settled, anything that stops the action
  // (memory, a field, a clipboard that another program has taken meanwhile)
  // puts both texts and both fields back: nothing happened.
  Rollback rollback(view_, lower_, upper_);
  lower_.swap(pasted);
  if (!view_.ShowFields(lower_, upper_) || !ConvertNow()) return false;
  rollback.Release(lower_before_paste_, upper_before_paste_);
  paste_pending_ = true;
  return true;
}

void ConverterModel::PasteAndCopyWritten(CopyOutcome outcome) {
  if (!paste_pending_) {
    // The paste was overtaken by an edit: only what became of the write
    // is told.
    CopyWritten(outcome);
    return;
  }
  // Copied, or the clipboard took nothing and may have lost what the user
  // had copied: then the fields keep the amount, so nothing of it is lost.
  if (outcome == CopyOutcome::kBusy) {
    RestoreBeforePaste();
    return;
  }
  paste_pending_ = false;
  CopyWritten(outcome);
}

void ConverterModel::RestoreBeforePaste() noexcept {
  if (!paste_pending_) return;
  paste_pending_ = false;
  lower_.swap(lower_before_paste_);
  upper_.swap(upper_before_paste_);
  // The members are right whatever happens now; a field that cannot be
  // written has been reported by the view.
  try {
    static_cast<void>(view_.ShowFields(lower_, upper_));
  } catch (...) {
  }
}

void ConverterModel::About() { view_.Show(Notice::kAbout); }

void ConverterModel::Restore(std::u16string lower, std::u16string upper) noexcept {
  paste_pending_ = false;
  lower_.swap(lower);
  upper_.swap(upper);
}

}  // namespace talvok
