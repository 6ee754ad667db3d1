#include "framework/application.h"

#include "framework/dialog.h"
#include "framework/guarded_call.h"

namespace talvok {

namespace {

// The application object registers itself here when it is constructed, so
// that wWinMain and the message filter can find it.
CApplication* s_current = nullptr;

constexpr DWORD kHelpContextBase = 0x20000;  // contexts of dialog templates

}  // namespace

HINSTANCE AppInstance() {
  const CApplication* app = CApplication::Current();
  return app && app->Instance() ? app->Instance() : GetModuleHandleW(nullptr);
}

const wchar_t* AppName() {
  const CApplication* app = CApplication::Current();
  return app ? app->Name().c_str() : L"";
}

CApplication::CApplication() { s_current = this; }

CApplication::~CApplication() {
  if (s_current == this) s_current = nullptr;
}

CApplication* CApplication::Current() { return s_current; }

bool CApplication::InitInstance() { return true; }

int CApplication::ExitInstance() { return 0; }

void CApplication::SetRegistryKey(const wchar_t* company) { m_registryKey = company; }

void CApplication::RecordModule(HINSTANCE instance) {
  m_hInstance = instance;
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(instance, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  m_path = path;
  const std::size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos) name.resize(dot);
  m_name = name;
}

bool CApplication::OnCommand(UINT id) {
  const CommandMap map = GetCommandMap();
  for (const CommandEntry* entry = map.begin; entry != map.end; ++entry) {
    if (entry->id == id) {
      (this->*entry->handler)();
      return true;
    }
  }
  return false;
}

void CApplication::OnHelp() {
  HWND active = GetActiveWindow();
  CModalDialog* dialog = CModalDialog::FromHandle(active);
  if (!dialog) return;
  std::wstring help_file = m_path;
  const std::size_t dot = help_file.find_last_of(L'.');
  const std::size_t slash = help_file.find_last_of(L"\\/");
  if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) {
    help_file.resize(dot);
  }
  help_file += L".HLP";
  // Without the file the help engine has nothing to show; asked anyway, it
  // would open its own window to search for it.
  const bool present = GetFileAttributesW(help_file.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (!present || !WinHelpW(dialog->GetSafeHwnd(), help_file.c_str(), HELP_CONTEXT,
                            kHelpContextBase + dialog->GetTemplateId())) {
    dialog->MessageBox(L"启动帮助失败。", nullptr, MB_OK | MB_ICONEXCLAMATION);
  }
}

LRESULT CALLBACK CApplication::MessageFilter(int code, WPARAM wparam, LPARAM lparam) {
  // F1 alone, inside one of our dialogs, is the help command. The dialog
  // manager's own loop offers every message here first.
  auto* msg = reinterpret_cast<MSG*>(lparam);
  CApplication* app = Current();
  if (code == MSGF_DIALOGBOX && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F1 &&
      GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 &&
      GetKeyState(VK_MENU) >= 0 && app && CModalDialog::FromHandle(msg->hwnd)) {
    bool handled = true;  // a command that failed has been reported: it is handled too
    GuardedCall(nullptr, [&] { handled = app->OnCommand(ID_HELP); });
    if (handled) return TRUE;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

int CApplication::Run(HINSTANCE instance) {
  bool loop = false;
  GuardedCall(nullptr, [&] {
    RecordModule(instance);
    m_filter = SetWindowsHookExW(WH_MSGFILTER, &MessageFilter, nullptr, GetCurrentThreadId());
    loop = InitInstance();
  });
  if (loop) {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  int code = 0;
  GuardedCall(nullptr, [&] { code = ExitInstance(); });
  if (m_filter) UnhookWindowsHookEx(m_filter);
  m_filter = nullptr;
  return code;
}

}  // namespace talvok
