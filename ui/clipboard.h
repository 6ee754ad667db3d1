// Text exchange with other programs through the clipboard.
#pragma once

#include <windows.h>

#include <string>

namespace talvok {

// Puts `text` on the clipboard as Unicode text and as 8-bit text in the
// thread's ANSI code page, with `owner` as the clipboard's owner. Both blocks
// are prepared before the clipboard is opened, so a failed allocation leaves
// the user's clipboard as it was. True only when the text was placed; false
// when the clipboard is busy (opened by another program) or placing failed.
[[nodiscard]] bool CopyUpperToClipboard(HWND owner, const std::wstring& text);

enum class PasteSource {
  kBusy,    // the clipboard could not be opened: `text` is unchanged
  kNoText,  // it holds no text (an image, say): `text` is emptied
  kText,    // `text` holds the clipboard's text
};

// Reads the clipboard's text into `text`, preferring its Unicode text and
// falling back to its 8-bit text in the thread's ANSI code page. The text is
// read up to its first zero and never past the end of the clipboard's block.
PasteSource ReadPastedText(HWND owner, std::wstring& text);

}  // namespace talvok
