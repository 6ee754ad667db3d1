// A modal dialog built from a template resource, with data exchange and a
// per-class message table (message_map.h).
//
// While UpdateData runs, every notification from the dialog's controls
// (WM_COMMAND from a control, WM_NOTIFY) is dropped, so writing a field never
// re-enters the field's change handler. Menu and accelerator commands pass.
// No C++ exception leaves the dialog procedure: one that reaches it is
// reported in a message box (GuardedCall) and the message counts as handled.
#pragma once

#include <windows.h>

#include <string>

#include "win32/framework/data_exchange.h"
#include "win32/framework/message_map.h"

namespace talvok {

class CModalDialog {
 public:
  CModalDialog(UINT template_id, HWND parent);
  virtual ~CModalDialog() = default;
  CModalDialog(const CModalDialog&) = delete;
  CModalDialog& operator=(const CModalDialog&) = delete;

  // Creates the dialog (the owner is disabled meanwhile), runs its modal
  // loop and returns the code it ended with, or -1 when it could not be made.
  INT_PTR DoModal();

  // Runs DoDataExchange: true saves the controls into the members, false
  // loads the members into the controls. False when the exchange threw; the
  // exception has then been reported in a message box (GuardedCall).
  [[nodiscard]] bool UpdateData(bool save = true);

  // A modal message box owned by this dialog. A null caption gives the
  // application's name (the executable's file name without its extension).
  int MessageBox(const wchar_t* text, const wchar_t* caption = nullptr, UINT type = MB_OK);

  HWND GetSafeHwnd() const { return m_hWnd; }
  UINT GetTemplateId() const { return m_templateId; }

  // The dialog that owns `window` (itself or a control), if it is one of ours.
  static CModalDialog* FromHandle(HWND window);

 protected:
  // Loads the members into the controls. True lets the dialog manager put
  // the focus on the first tab stop.
  virtual BOOL OnInitDialog();
  virtual void OnOK();      // saves the fields and ends with IDOK
  virtual void OnCancel();  // ends with IDCANCEL, no exchange
  virtual void DoDataExchange(CDataExchange* dx);
  virtual MessageMap GetMessageMap() const { return {nullptr, nullptr}; }

  // Called from a handler: the dialog manager handles the handler's message
  // as well. It concerns only the message being handled, also when handlers
  // nest (a handler whose message box pumps messages).
  void Default() { m_wantDefault = true; }
  void EndDialog(INT_PTR result);

  HWND m_hWnd = nullptr;

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  const MessageEntry* FindEntry(UINT message, WPARAM wparam, LPARAM lparam) const;
  LRESULT Invoke(const MessageEntry& entry, WPARAM wparam, LPARAM lparam, bool& want_default);
  void CenterIfAtOrigin();

  UINT m_templateId;
  HWND m_parent;
  int m_exchanging = 0;
  bool m_wantDefault = false;
};

// Centres `window` over its owner, or in the work area of its monitor when it
// has no visible, restored owner; never lets it cross the work area's edges.
void CenterWindow(HWND window);

}  // namespace talvok
