// The converter dialog: an amount typed into the lowercase field is shown in
// financial uppercase as it is typed; Copy and Paste-and-copy exchange the
// uppercase text with the clipboard.
#pragma once

#include <windows.h>

#include <string>

#include "framework/dialog.h"

namespace talvok {

class CTalvokDlg : public CModalDialog {
 public:
  explicit CTalvokDlg(HWND parent = nullptr);

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  MessageMap GetMessageMap() const override;

  void OnSysCommand(UINT id, LPARAM lparam);
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void OnBnClickedCopy();
  void OnBnClickedPasteCopy();
  void OnEnChangeLowerEdit();
  void OnBnClickedAbout();

  // Converts the lowercase text into the uppercase field. Callers check the
  // lowercase text first. False when a data exchange failed (and reported it).
  bool ConvertNow();
  // Tells the user that the uppercase text is on the clipboard.
  void ConfirmCopied();
  // Where the caret of the lowercase field stands (the end of its selection).
  DWORD LowerFieldCaret() const;

  HICON m_hIcon;
  std::wstring m_strUpper;  // the uppercase field, and what Copy places
  std::wstring m_strLower;  // the lowercase field; always an acceptable amount

 private:
  static const MessageEntry kMessageMap[];
};

}  // namespace talvok
