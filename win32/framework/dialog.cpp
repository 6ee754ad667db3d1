#include "win32/framework/dialog.h"

#include "win32/framework/application.h"
#include "win32/framework/guarded_call.h"

namespace talvok {

namespace {

// Position and styles as the template states them, before the dialog
// manager has placed the window.
struct TemplatePlacement {
  bool found = false;
  DWORD style = 0;
  short x = 0;
  short y = 0;
};

TemplatePlacement ReadTemplatePlacement(HINSTANCE instance, UINT id) {
  TemplatePlacement placement;
  HRSRC resource = FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));
  HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
  const auto* bytes = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
  if (!bytes || SizeofResource(instance, resource) < 26) return placement;
  auto word = [bytes](int offset) {
    return static_cast<WORD>(bytes[offset] | (bytes[offset + 1] << 8));
  };
  auto dword = [&word](int offset) {
    return static_cast<DWORD>(word(offset) | (static_cast<DWORD>(word(offset + 2)) << 16));
  };
  const bool extended = word(0) == 1 && word(2) == 0xFFFF;
  // DLGTEMPLATEEX: version, signature, help id, ex-style, style, count, x, y.
  // DLGTEMPLATE: style, ex-style, count, x, y.
  placement.found = true;
  placement.style = extended ? dword(12) : dword(0);
  placement.x = static_cast<short>(extended ? word(18) : word(10));
  placement.y = static_cast<short>(extended ? word(20) : word(12));
  return placement;
}

}  // namespace

CModalDialog::CModalDialog(UINT template_id, HWND parent)
    : m_templateId(template_id), m_parent(parent) {}

INT_PTR CModalDialog::DoModal() {
  return DialogBoxParamW(AppInstance(), MAKEINTRESOURCEW(m_templateId), m_parent, &DialogProc,
                         reinterpret_cast<LPARAM>(this));
}

CModalDialog* CModalDialog::FromHandle(HWND window) {
  HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
  if (!root || GetWindowLongPtrW(root, DWLP_DLGPROC) != reinterpret_cast<LONG_PTR>(&DialogProc)) {
    return nullptr;
  }
  return reinterpret_cast<CModalDialog*>(GetWindowLongPtrW(root, DWLP_USER));
}

INT_PTR CALLBACK CModalDialog::DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<CModalDialog*>(GetWindowLongPtrW(window, DWLP_USER));
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<CModalDialog*>(lparam);
    SetWindowLongPtrW(window, DWLP_USER, lparam);
    self->m_hWnd = window;
  }
  if (!self) return FALSE;
  // A message whose handler threw counts as handled.
  INT_PTR result = TRUE;
  GuardedCall(window, [&] { result = self->HandleMessage(message, wparam, lparam); });
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, DWLP_USER, 0);
    self->m_hWnd = nullptr;
  }
  return result;
}

const MessageEntry* CModalDialog::FindEntry(UINT message, WPARAM wparam, LPARAM) const {
  const MessageMap map = GetMessageMap();
  for (const MessageEntry* entry = map.begin; entry != map.end; ++entry) {
    if (entry->message != message) continue;
    if (message != WM_COMMAND) return entry;
    if (entry->id == LOWORD(wparam) && entry->code == HIWORD(wparam)) return entry;
  }
  return nullptr;
}

INT_PTR CModalDialog::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (m_exchanging > 0 && ((message == WM_COMMAND && lparam != 0) || message == WM_NOTIFY)) {
    return TRUE;  // a control's notification raised by the exchange itself
  }
  if (message == WM_INITDIALOG) {
    const BOOL focus_default = OnInitDialog();
    CenterIfAtOrigin();
    return focus_default;
  }
  if (const MessageEntry* entry = FindEntry(message, wparam, lparam)) {
    bool want_default = false;
    const LRESULT result = Invoke(*entry, wparam, lparam, want_default);
    if (want_default) return FALSE;
    switch (message) {
      // These few return their value from the dialog procedure itself.
      case WM_QUERYDRAGICON:
      case WM_CTLCOLORMSGBOX:
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORLISTBOX:
      case WM_CTLCOLORBTN:
      case WM_CTLCOLORDLG:
      case WM_CTLCOLORSCROLLBAR:
      case WM_CTLCOLORSTATIC:
        return static_cast<INT_PTR>(result);
      default:
        SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
  }
  if (message == WM_COMMAND && (HIWORD(wparam) == BN_CLICKED || lparam == 0)) {
    if (LOWORD(wparam) == IDOK) {
      OnOK();
      return TRUE;
    }
    if (LOWORD(wparam) == IDCANCEL) {
      OnCancel();
      return TRUE;
    }
  }
  return FALSE;
}

LRESULT CModalDialog::Invoke(const MessageEntry& entry, WPARAM wparam, LPARAM lparam,
                             bool& want_default) {
  // A handler can pump messages (a message box does), and a nested handler
  // may call Default() for its own message: each handler gets a fresh flag,
  // and the outer one gets its own back however the inner one ends.
  struct Restore {
    bool& flag;
    bool saved;
    ~Restore() { flag = saved; }
  } restore{m_wantDefault, m_wantDefault};
  m_wantDefault = false;
  const LRESULT result = entry.invoke(*this, wparam, lparam);
  want_default = m_wantDefault;
  return result;
}

BOOL CModalDialog::OnInitDialog() {
  // The result is not looked at: a failed exchange has reported itself.
  static_cast<void>(UpdateData(false));
  return TRUE;
}

void CModalDialog::OnOK() {
  if (UpdateData(true)) EndDialog(IDOK);
}

void CModalDialog::OnCancel() { EndDialog(IDCANCEL); }

void CModalDialog::DoDataExchange(CDataExchange*) {}

void CModalDialog::EndDialog(INT_PTR result) { ::EndDialog(m_hWnd, result); }

bool CModalDialog::UpdateData(bool save) {
  CDataExchange dx{m_hWnd, save};
  ++m_exchanging;
  const bool ok = GuardedCall(m_hWnd, [&] { DoDataExchange(&dx); });
  --m_exchanging;
  return ok;
}

int CModalDialog::MessageBox(const wchar_t* text, const wchar_t* caption, UINT type) {
  return ::MessageBoxW(m_hWnd, text, caption ? caption : AppName(), type);
}

void CModalDialog::CenterIfAtOrigin() {
  // A template placed at 0,0 without a centring style of its own is meant
  // to be centred; the dialog manager would leave it in the corner.
  const TemplatePlacement placement = ReadTemplatePlacement(AppInstance(), m_templateId);
  if (placement.found && placement.x == 0 && placement.y == 0 &&
      !(placement.style & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN))) {
    CenterWindow(m_hWnd);
  }
}

void CenterWindow(HWND window) {
  HWND owner = GetWindow(window, GW_OWNER);
  const bool over_owner = owner && IsWindowVisible(owner) && !IsIconic(owner);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(over_owner ? owner : window, MONITOR_DEFAULTTOPRIMARY),
                  &monitor);
  const RECT work = monitor.rcWork;
  RECT area = work;
  if (over_owner) GetWindowRect(owner, &area);

  RECT rect;
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  int left = (area.left + area.right) / 2 - width / 2;
  int top = (area.top + area.bottom) / 2 - height / 2;
  if (left + width > work.right) left = work.right - width;
  if (left < work.left) left = work.left;
  if (top + height > work.bottom) top = work.bottom - height;
  if (top < work.top) top = work.top;
  SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace talvok
