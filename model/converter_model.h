// What the converter dialog does, whatever draws it: which edit of the
// lowercase field is kept and which is undone, what a paste becomes, what
// reaches the clipboard, and which message follows which outcome. A view
// (the Win32 dialog, the Qt dialog, the web page) turns its toolkit's events
// into calls here and carries out what comes back through two small
// interfaces: its fields and message boxes (ConverterView) and the system's
// clipboard (ClipboardPort).
//
// A clipboard that answers at once (Win32, X11) is used through Copy and
// PasteAndCopy. One that answers later (the browser's, whose reads and
// writes are promises) drives the same decisions in steps: the view reads or
// writes, and hands the result to CopyWritten, PasteAndCopyRead and
// PasteAndCopyWritten.
//
// Plain C++17 on UTF-16 text. Nothing here catches an exception: when memory
// runs out, std::bad_alloc leaves the action after the state and the fields
// have been put back as they were, and the view's own boundary reports it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/clipboard_port.h"

namespace talvok {

// The messages the dialog shows, each with one OK button and no icon. Listed
// once, here: the web page, whose script numbers them too, checks its own
// list against this one.
#define TALVOK_NOTICES(X)                                                         \
  X(Copied)          /* the uppercase text is on the clipboard */                 \
  X(PasteRefused)    /* the pasted text is not an amount: the limits, in words */ \
  X(CopyFailed)      /* the clipboard took nothing, and may have lost its text */ \
  X(About)           /* who made the program and how to reach them */             \
  X(PasteNotAllowed) /* the clipboard may not be read: paste into the field */    \
  X(OutOfMemory)     /* memory ran out: the action was undone */                  \
  X(UnexpectedError) /* anything else stopped an action */

enum class Notice {
#define TALVOK_NOTICE_ENUMERATOR(name) k##name,
  TALVOK_NOTICES(TALVOK_NOTICE_ENUMERATOR)
#undef TALVOK_NOTICE_ENUMERATOR
};

struct NoticeText {
  std::u16string_view text;
  // Empty: the program's name, as the view knows it.
  std::u16string_view caption;
};

// The exact words of a message.
NoticeText TextOf(Notice notice) noexcept;

// The address in the About message, for a view that shows it as a link.
std::u16string_view HomePageAddress() noexcept;

// The dialog's caption, with the release from product/version.h:
// 岚溪塔沃克 (v1.1.2).
std::u16string_view DialogCaption() noexcept;

// The message for an exception that stopped an action at a view's boundary.
constexpr Notice NoticeForException(bool out_of_memory) noexcept {
  return out_of_memory ? Notice::kOutOfMemory : Notice::kUnexpectedError;
}
// Its words (TextOf gives the same), here in the header so that a view's
// boundary shows them without allocating or linking anything.
constexpr std::u16string_view ExceptionText(bool out_of_memory) noexcept {
  return out_of_memory ? u"内存不足。" : u"发生了意外错误。";
}

// A range of the lowercase field, in UTF-16 units; a caret when empty.
struct FieldRange {
  std::size_t start = 0;
  std::size_t end = 0;
  friend bool operator==(FieldRange a, FieldRange b) {
    return a.start == b.start && a.end == b.end;
  }
};

// The dialog's two fields and its message boxes.
class ConverterView {
 public:
  virtual ~ConverterView() = default;
  // Reads what the two fields show. False when they could not be read; the
  // view has told the user, and the arguments may hold part of the texts.
  virtual bool ReadFields(std::u16string& lower, std::u16string& upper) = 0;
  // Shows the two texts, leaving alone a field that already shows its text
  // (so its caret and undo stay), without raising the lowercase field's
  // change notification. False when that failed and the view told the user.
  virtual bool ShowFields(const std::u16string& lower, const std::u16string& upper) = 0;
  // Where the caret of the lowercase field stands: just after an edit, the
  // end of what was typed or pasted.
  virtual std::size_t LowerCaret() = 0;
  virtual void SelectLower(FieldRange range) = 0;
  // Shows a message and returns once the user has closed it.
  virtual void Show(Notice notice) = 0;
};

// The part of `before` that an edit replaced to give `after`, when the caret
// stands at `caret` after it. Where the inserted text begins as the replaced
// part did, the change reads the same either way; the shorter reading is
// taken, which for a keystroke is the caret where it was.
FieldRange ReplacedRange(std::u16string_view before, std::u16string_view after,
                         std::size_t caret) noexcept;

class ConverterModel {
 public:
  ConverterModel(ConverterView& view, ClipboardPort& clipboard) noexcept
      : view_(view), clipboard_(clipboard) {}
  ConverterModel(const ConverterModel&) = delete;
  ConverterModel& operator=(const ConverterModel&) = delete;

  // The lowercase text last accepted, and the uppercase text that Copy
  // places. The uppercase field itself is an ordinary field: what is typed
  // into it counts only once a refused edit has read the fields.
  const std::u16string& lower() const noexcept { return lower_; }
  const std::u16string& upper() const noexcept { return upper_; }

  // Whether the lowercase field may hold `text`, for a view that refuses an
  // edit before it reaches the field.
  static bool AcceptsLower(std::u16string_view text) noexcept;

  // The lowercase field has changed (typed, deleted, pasted into). A text
  // within the rules is converted into the uppercase field; any other text
  // is undone: the field gets the last accepted text back, with the range
  // that the edit replaced selected again (for a keystroke, the caret where
  // it was).
  void LowerEdited();

  // A view that refuses an edit before it reaches the field (AcceptsLower
  // false) tells the model here, so that the refusal reads the fields as an
  // undone edit does.
  void LowerEditRefused();

  // Copy: the uppercase text goes to the clipboard, then "复制成功！". A
  // busy clipboard: nothing happens. A clipboard that took nothing: a
  // message says so.
  void Copy();
  // The second step of Copy, for a clipboard that answers later: the view
  // has written upper() to it, and `outcome` is what became of the write
  // once it settled (a write the system rejected is kFailed).
  void CopyWritten(CopyOutcome outcome);

  // Paste-and-copy: the clipboard's text, tidied as a pasted amount, is
  // shown and converted, and its uppercase text goes back to the clipboard,
  // as Copy does. A text that is not an amount (or no text) is refused with
  // a message that names the limits; the fields and the clipboard stay as
  // they were. A busy clipboard, at the read or at the write: nothing
  // happens. A clipboard that took nothing: the fields keep the pasted
  // amount, so the user can copy it again, and a message says so.
  void PasteAndCopy();

  // Paste-and-copy in steps, for a clipboard that answers later. The view
  // reads the clipboard and hands over what it got (`text` counts only for
  // kText). True when the pasted amount was taken: the fields show it and
  // its uppercase text, and the view now writes upper() to the clipboard and
  // calls PasteAndCopyWritten once the write settles. False: the action is
  // over (refused with a message, or nothing happened).
  bool PasteAndCopyRead(PasteRead read, std::u16string text);
  // The write of a Paste-and-copy has settled. Busy: the fields get back
  // what they had before the paste, unless the lowercase field was edited
  // meanwhile (that edit stands). Otherwise as Copy tells it.
  void PasteAndCopyWritten(CopyOutcome outcome);

  void About();

  // The state a web view restores into a fresh instance after memory ran
  // out: the accepted lowercase text and the uppercase text, as they were
  // before the action. No check: the texts come from an earlier state.
  void Restore(std::u16string lower, std::u16string upper) noexcept;

 private:
  // Puts back the texts from before a Paste-and-copy whose write did not
  // go through, fields included.
  void RestoreBeforePaste() noexcept;
  // Reads the fields and converts the lowercase text into the uppercase
  // field. Callers check the lowercase text first. False when the fields
  // could not be read or written.
  bool ConvertNow();

  ConverterView& view_;
  ClipboardPort& clipboard_;
  std::u16string lower_;
  std::u16string upper_;
  // The texts from before a Paste-and-copy, while its write is outstanding.
  bool paste_pending_ = false;
  std::u16string lower_before_paste_;
  std::u16string upper_before_paste_;
};

}  // namespace talvok
