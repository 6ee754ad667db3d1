/*
 * Routes the window's messages to short handlers and leaves the converting to m_model, which calls
 * back through ReadFields, ShowFields, LowerCaret, SelectLower and Show. m_strLower and m_strUpper
 * are the buffer between the controls and the model: UpdateData(true) fills them from the controls
 * and UpdateData(false) writes them back, both by way of DoDataExchange. Text changes between wide
 * strings and the model's UTF-16 strings at this boundary.
 */
#include "win32/ui/converter_dialog.h"

#include "win32/framework/application.h"
#include "win32/framework/text.h"
#include "win32/res/resource.h"
#include "win32/ui/about_dialog.h"

namespace talvok {

// Only the lower field has an EN_CHANGE entry, so a change in the upper one does not reach the
// model.
const MessageEntry CTalvokDlg::kMessageMap[] = {
    OnMessage<WM_SYSCOMMAND, &CTalvokDlg::OnSysCommand>(),
    OnMessage<WM_PAINT, &CTalvokDlg::OnPaint>(),
    OnMessage<WM_QUERYDRAGICON, &CTalvokDlg::OnQueryDragIcon>(),
    OnCommand<BN_CLICKED, IDC_COPY_BUTTON, &CTalvokDlg::OnBnClickedCopy>(),
    OnCommand<BN_CLICKED, IDC_PASTE_COPY_BUTTON, &CTalvokDlg::OnBnClickedPasteCopy>(),
    OnCommand<EN_CHANGE, IDC_LOWER_EDIT, &CTalvokDlg::OnEnChangeLowerEdit>(),
    OnCommand<BN_CLICKED, IDC_ABOUT_BUTTON, &CTalvokDlg::OnBnClickedAbout>(),
};

MessageMap CTalvokDlg::GetMessageMap() const { return MakeMessageMap(kMessageMap); }

CTalvokDlg::CTalvokDlg(HWND parent)
    : CModalDialog(IDD_MAIN_DIALOG, parent),
      // One handle at the large-icon size serves as big and small icon,
      // minimised picture and drag cursor.
      m_hIcon(LoadIconW(AppInstance(), MAKEINTRESOURCEW(IDR_MAINFRAME))),
      m_model(*this, m_clipboard) {}

void CTalvokDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_UPPER_EDIT, m_strUpper);
  DDX_Text(dx, IDC_LOWER_EDIT, m_strLower);
}

BOOL CTalvokDlg::OnInitDialog() {
  CModalDialog::OnInitDialog();
  // The window exists only from here on, so the constructor could not give the clipboard its
  // handle.
  m_clipboard.SetOwner(m_hWnd);

  if (HMENU system_menu = GetSystemMenu(m_hWnd, FALSE)) {
    wchar_t about[256];
    if (LoadStringW(AppInstance(), IDS_ABOUTBOX, about, 256) > 0) {
      AppendMenuW(system_menu, MF_SEPARATOR, 0, nullptr);
      AppendMenuW(system_menu, MF_STRING, IDM_ABOUTBOX, about);
    }
  }
  SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  return TRUE;  // the focus goes to the first tab stop, Exit
}

void CTalvokDlg::OnSysCommand(UINT id, LPARAM) {
  // Windows uses the low four bits of the id itself, so they are masked off: 0xF012 compares as
  // 0xF010. IDM_ABOUTBOX must have those bits clear to match.
  if ((id & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg about(m_hWnd);
    about.DoModal();
  } else {
    Default();
  }
}

void CTalvokDlg::OnPaint() {
  if (!IsIconic(m_hWnd)) {
    Default();
    return;
  }
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(m_hWnd, &paint);
  SendMessageW(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client;
  GetClientRect(m_hWnd, &client);
  // Centres the icon and rounds an odd gap up: a client width of 37 and a 32-pixel icon give (37 -
  // 32 + 1) / 2 = 3.
  const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
  DrawIcon(dc, x, y, m_hIcon);
  EndPaint(m_hWnd, &paint);
}

HCURSOR CTalvokDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

void CTalvokDlg::OnEnChangeLowerEdit() { m_model.LowerEdited(); }

void CTalvokDlg::OnBnClickedCopy() { m_model.Copy(); }

void CTalvokDlg::OnBnClickedPasteCopy() { m_model.PasteAndCopy(); }

void CTalvokDlg::OnBnClickedAbout() { m_model.About(); }

// Both strings are filled even when the exchange fails, so the caller must check the result before
// using them.
bool CTalvokDlg::ReadFields(std::u16string& lower, std::u16string& upper) {
  const bool read = UpdateData(true);
  lower = ToU16(m_strLower);
  upper = ToU16(m_strUpper);
  return read;
}

bool CTalvokDlg::ShowFields(const std::u16string& lower, const std::u16string& upper) {
  m_strLower = FromU16(lower);
  m_strUpper = FromU16(upper);
  return UpdateData(false);
}

// The end of the selection stands for the caret: a selection from 2 to 5 gives 5, and with nothing
// selected both ends are the caret.
std::size_t CTalvokDlg::LowerCaret() {
  DWORD start = 0, end = 0;
  SendMessageW(GetDlgItem(m_hWnd, IDC_LOWER_EDIT), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  return end;
}

void CTalvokDlg::SelectLower(FieldRange range) {
  SendMessageW(GetDlgItem(m_hWnd, IDC_LOWER_EDIT), EM_SETSEL, range.start, range.end);
}

void CTalvokDlg::Show(Notice notice) {
  const NoticeText words = TextOf(notice);
  const std::wstring text = FromU16(words.text);
  const std::wstring caption = FromU16(words.caption);
  MessageBox(text.c_str(), caption.empty() ? nullptr : caption.c_str(), MB_OK);
}

}  // namespace talvok
