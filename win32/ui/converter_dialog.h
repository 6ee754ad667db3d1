// The converter dialog: an amount typed into the lowercase field is shown in
// financial uppercase as it is typed; Copy and Paste-and-copy exchange the
// uppercase text with the clipboard. What each of them does is the converter
// model's; the dialog is its view on Windows: the fields through data
// exchange, the message boxes, the system's clipboard.
#pragma once

#include <windows.h>

#include <string>

#include "model/converter_model.h"
#include "win32/framework/dialog.h"
#include "win32/ui/clipboard.h"

namespace talvok {

class CTalvokDlg : public CModalDialog, private ConverterView {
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

  HICON m_hIcon;
  std::wstring m_strUpper;  // the uppercase field, as data exchange moves it
  std::wstring m_strLower;  // the lowercase field; always an acceptable amount

 private:
  // The model's view of the dialog.
  bool ReadFields(std::u16string& lower, std::u16string& upper) override;
  bool ShowFields(const std::u16string& lower, const std::u16string& upper) override;
  std::size_t LowerCaret() override;
  void SelectLower(FieldRange range) override;
  void Show(Notice notice) override;

  CSystemClipboard m_clipboard;
  ConverterModel m_model;

  static const MessageEntry kMessageMap[];
};

}  // namespace talvok
