/*
 * Moves text between a control and a string; the save flag picks the direction, and saving reads
 * through GetWindowString.
 */
#include "win32/framework/data_exchange.h"

namespace talvok {

std::wstring GetWindowString(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return std::wstring();
  // One extra unit takes the terminating zero; the resize below drops it and any length
  // over-reported.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return text;
}

void DDX_Text(CDataExchange* dx, int id, std::wstring& value) {
  HWND control = GetDlgItem(dx->dialog, id);
  if (!control) return;
  if (dx->save) {
    value = GetWindowString(control);
    return;
  }
  constexpr int kCompareLimit = 255;
  if (value.size() <= kCompareLimit) {
    // Holds 256 characters plus the zero, so a 300-character text reads as 256 and never matches a
    // 255-character value.
    wchar_t current[kCompareLimit + 2];
    const int n = GetWindowTextW(control, current, kCompareLimit + 2);
    if (n >= 0 && static_cast<std::size_t>(n) == value.size() &&
        value.compare(0, value.size(), current, static_cast<std::size_t>(n)) == 0) {
      return;
    }
  }
  SetWindowTextW(control, value.c_str());
}

}  // namespace talvok
