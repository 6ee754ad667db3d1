// Text exchange with other programs through the clipboard.
#pragma once

#include <windows.h>

#include <string>

#include "model/clipboard_port.h"

namespace talvok {

// Puts `text` on the clipboard as Unicode text and as 8-bit text in the
// thread's ANSI code page, with `owner` as the clipboard's owner. Both blocks
// are prepared before the clipboard is opened: when memory runs out, this
// throws std::bad_alloc and the user's clipboard is as it was.
// - kCopied: the Unicode text was placed, which is the copy (programs that
//   ask for 8-bit text get the system's conversion of it if ours could not
//   be placed);
// - kBusy: the clipboard could not be opened (another program holds it) and
//   is as it was;
// - kFailed: it was opened and emptied, but the text could not be placed.
[[nodiscard]] CopyOutcome CopyUpperToClipboard(HWND owner, const std::wstring& text);

// Reads the clipboard's text into `text`, preferring its Unicode text and
// falling back to its 8-bit text in the thread's ANSI code page. The text is
// read up to its first zero and never past the end of the clipboard's block,
// nor past kMaxPastedLength (in units, or in bytes for 8-bit text). `text`
// is unchanged when the clipboard is busy, emptied when it holds no text or
// too long a text. The clipboard is closed again on every path, also when
// copying the text throws std::bad_alloc (`text` is then unchanged).
PasteRead ReadPastedText(HWND owner, std::wstring& text);

// The system's clipboard, as the converter model uses it, with `owner` as
// the owner of what is placed.
class CSystemClipboard : public ClipboardPort {
 public:
  explicit CSystemClipboard(HWND owner = nullptr) : m_hOwner(owner) {}
  void SetOwner(HWND owner) { m_hOwner = owner; }

  PasteRead ReadText(std::u16string& text) override;
  CopyOutcome WriteText(const std::u16string& text) override;

 private:
  HWND m_hOwner;
};

}  // namespace talvok
