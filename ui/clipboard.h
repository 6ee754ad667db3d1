// Text exchange with other programs through the clipboard.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

namespace talvok {

// Puts `text` on the clipboard as Unicode text and as 8-bit text in the
// thread's ANSI code page, with `owner` as the clipboard's owner. Both blocks
// are prepared before the clipboard is opened: when memory runs out, this
// throws std::bad_alloc and the user's clipboard is as it was. True when the
// Unicode text was placed, which is the copy (programs that ask for 8-bit
// text get the system's conversion of it if ours could not be placed); false
// when the clipboard is busy (opened by another program) or placing failed.
[[nodiscard]] bool CopyUpperToClipboard(HWND owner, const std::wstring& text);

// The longest clipboard text that is read, in UTF-16 units for Unicode text
// and in bytes for 8-bit text (each byte gives at most one unit). No amount
// is anywhere near it, even among the separators of a pasted column; yet it
// keeps the few copies that the clean-up makes well inside a 32-bit
// process's memory (32 MiB each).
inline constexpr std::size_t kMaxPastedLength = std::size_t{16} << 20;

enum class PasteSource {
  kBusy,     // the clipboard could not be opened: `text` is unchanged
  kNoText,   // it holds no text (an image, say): `text` is emptied
  kTooLong,  // its text is longer than kMaxPastedLength: not read, `text` is emptied
  kText,     // `text` holds the clipboard's text
};

// Reads the clipboard's text into `text`, preferring its Unicode text and
// falling back to its 8-bit text in the thread's ANSI code page. The text is
// read up to its first zero and never past the end of the clipboard's block.
// The clipboard is closed again on every path, also when copying the text
// throws std::bad_alloc (`text` is then unchanged).
PasteSource ReadPastedText(HWND owner, std::wstring& text);

}  // namespace talvok
