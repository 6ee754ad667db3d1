// Moving text between a dialog's controls and its members.
#pragma once

#include <windows.h>

#include <string>

namespace talvok {

struct CDataExchange {
  HWND dialog;
  bool save;  // true: controls -> members; false: members -> controls
};

// Exchanges the text of control `id` with `value`. Saving takes the control's
// whole text. Loading leaves the control alone when it already shows exactly
// `value` (up to 255 characters; a longer text is always written), so an
// unchanged field keeps its caret, selection and undo state.
void DDX_Text(CDataExchange* dx, int id, std::wstring& value);

// The whole text of a window.
std::wstring GetWindowString(HWND window);

}  // namespace talvok
