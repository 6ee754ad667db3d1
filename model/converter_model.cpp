#include "model/converter_model.h"

#include <algorithm>
#include <utility>

#include "core/amount_rules.h"
#include "core/upper_conversion.h"
#include "model/faults.h"
#include "res/version.h"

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
  }
  return {};
}

std::u16string_view HomePageAddress() noexcept { return kHomePage; }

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
  // The field still shows the accepted text; only the uppercase field's
  // text is taken, as when an edit is undone after it reached the field.
  std::u16string shown;
  static_cast<void>(view_.ReadFields(shown, upper_));
}

void ConverterModel::Copy() { Report(clipboard_.WriteText(upper_)); }

void ConverterModel::Report(CopyOutcome outcome) {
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
  // The pasted text is read, cleaned and checked aside; the model takes it
  // only once it is accepted.
  std::u16string pasted;
  const PasteRead read = clipboard_.ReadText(pasted);
  // Busy at the read: nothing to read, and nothing to write either. Copying
  // the unchanged amount now would replace what the user had just copied.
  if (read == PasteRead::kBusy) return;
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
    return;
  }

  // From here until the copy, anything that stops the action (memory, a
  // field, a clipboard that another program has taken meanwhile) puts both
  // texts and both fields back: nothing happened.
  Rollback rollback(view_, lower_, upper_);
  lower_.swap(pasted);
  if (!view_.ShowFields(lower_, upper_) || !ConvertNow()) return;
  const CopyOutcome outcome = clipboard_.WriteText(upper_);
  if (outcome == CopyOutcome::kBusy) return;
  // Copied, or the clipboard took nothing and may have lost what the user
  // had copied: then the fields keep the amount, so nothing of it is lost.
  rollback.Disarm();
  Report(outcome);
}

void ConverterModel::About() { view_.Show(Notice::kAbout); }

}  // namespace talvok
