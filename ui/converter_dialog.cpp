#include "ui/converter_dialog.h"

#include <algorithm>

#include "core/amount_rules.h"
#include "core/upper_conversion.h"
#include "framework/application.h"
#include "framework/faults.h"
#include "framework/text.h"
#include "res/resource.h"
#include "res/version.h"
#include "ui/about_dialog.h"
#include "ui/clipboard.h"

namespace talvok {

namespace {

bool IsAcceptable(const std::wstring& text) { return IsValidAmountText(ToU16(text)); }

struct Selection {
  DWORD start, end;
};

// The part of `before` that an edit replaced to give `after`, with the caret
// left at `caret`, the end of what was typed or pasted. The text after the
// caret is what followed the replaced part. Where the inserted text begins
// as the replaced part did, the change reads the same either way; the
// shorter reading is taken, which for a keystroke is the caret where it was.
Selection ReplacedSelection(const std::wstring& before, const std::wstring& after, DWORD caret) {
  const std::size_t at = std::min<std::size_t>(caret, after.size());
  const std::size_t kept_tail = std::min(after.size() - at, before.size());
  const std::size_t end = before.size() - kept_tail;
  std::size_t start = 0;
  const std::size_t limit = std::min(end, at);
  while (start < limit && before[start] == after[start]) ++start;
  return {static_cast<DWORD>(start), static_cast<DWORD>(end)};
}

// Why a pasted text was refused: the limits of the amount rules, in words.
constexpr wchar_t kPasteFormatMessage[] =
    L"抱歉，您所复制的字符串格式有误。\n本程序仅能处理12位整数，以及两位小数。";
static_assert(kMaxIntegerDigits == 12 && kMaxFractionDigits == 2,
              "the paste format message states the amount limits in words");

}  // namespace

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
      m_hIcon(LoadIconW(AppInstance(), MAKEINTRESOURCEW(IDR_MAINFRAME))) {}

void CTalvokDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_UPPER_EDIT, m_strUpper);
  DDX_Text(dx, IDC_LOWER_EDIT, m_strLower);
}

BOOL CTalvokDlg::OnInitDialog() {
  CModalDialog::OnInitDialog();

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
  const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
  DrawIcon(dc, x, y, m_hIcon);
  EndPaint(m_hWnd, &paint);
}

HCURSOR CTalvokDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

bool CTalvokDlg::ConvertNow() {
  if (!UpdateData(true)) return false;
  m_strUpper.clear();
  if (!m_strLower.empty()) {
    faults::FailingAllocation fault("convert");
    m_strUpper = FromU16(ConvertAmountToUpper(ToU16(m_strLower)));
  }
  return UpdateData(false);
}

void CTalvokDlg::OnEnChangeLowerEdit() {
  const std::wstring accepted = m_strLower;
  // A field that could not be read is treated as a refused change: the kept
  // text goes back into it.
  if (UpdateData(true) && IsAcceptable(m_strLower)) {
    ConvertNow();
    return;
  }
  // Undo the change, and put back the selection it replaced (a caret when
  // it was a keystroke), which rewriting the field would lose.
  const Selection replaced = ReplacedSelection(accepted, m_strLower, LowerFieldCaret());
  m_strLower = accepted;
  if (UpdateData(false)) {
    SendMessageW(GetDlgItem(m_hWnd, IDC_LOWER_EDIT), EM_SETSEL, replaced.start, replaced.end);
  }
}

DWORD CTalvokDlg::LowerFieldCaret() const {
  DWORD start = 0, end = 0;
  SendMessageW(GetDlgItem(m_hWnd, IDC_LOWER_EDIT), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  return end;
}

void CTalvokDlg::OnBnClickedCopy() {
  if (CopyUpperToClipboard(m_hWnd, m_strUpper)) ConfirmCopied();
}

void CTalvokDlg::ConfirmCopied() { MessageBox(L"复制成功！", L"恭喜", MB_OK); }

void CTalvokDlg::OnBnClickedPasteCopy() {
  // The pasted text is read, cleaned and checked aside; the members take it
  // only once it is accepted.
  std::wstring pasted;
  const PasteSource source = ReadPastedText(m_hWnd, pasted);
  // Busy at the read: nothing to read, and nothing to write either. Copying
  // the unchanged amount now would replace what the user had just copied.
  if (source == PasteSource::kBusy) return;
  if (source == PasteSource::kText) {
    faults::FailingAllocation fault("paste-clean");
    pasted = FromU16(CleanPastedAmount(ToU16(pasted)));
  }
  // No text, too long a text, and a text that cleans to nothing are refused
  // too: copying would replace whatever the user had on the clipboard (an
  // image, say) with nothing.
  if (source != PasteSource::kText || pasted.empty() || !IsAcceptable(pasted)) {
    if (UpdateData(false)) MessageBox(kPasteFormatMessage);
    return;
  }

  // Memory can still run out below (converting, making the clipboard's
  // blocks). Then both members and both fields go back to what they were,
  // and the clipboard, which the copy opens only once its blocks are made,
  // is untouched.
  struct Rollback {
    CTalvokDlg& dialog;
    std::wstring lower, upper;
    bool armed;
    ~Rollback() {
      if (!armed) return;
      dialog.m_strLower.swap(lower);
      dialog.m_strUpper.swap(upper);
      static_cast<void>(dialog.UpdateData(false));
    }
  } rollback{*this, m_strLower, m_strUpper, true};
  m_strLower.swap(pasted);
  if (!UpdateData(false) || !ConvertNow()) return;
  // Then the whole of Copy.
  const bool copied = CopyUpperToClipboard(m_hWnd, m_strUpper);
  rollback.armed = false;
  if (copied) ConfirmCopied();
}

void CTalvokDlg::OnBnClickedAbout() {
  MessageBox(L"岚溪塔沃克 " TALVOK_RELEASE_TEXT_W L"\n"
             L"\n"
             L"如果您有任何意见或建议，请与我联系。\n"
             L"\n"
             L"岚溪阁:" TALVOK_HOME_PAGE_W L"\n"
             L"作者邮箱:" TALVOK_MAIL_W L"\n",
             L"关于...", MB_OK);
}

}  // namespace talvok
