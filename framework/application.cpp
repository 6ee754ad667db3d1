#include "framework/application.h"

#include <new>

#include "framework/dialog.h"

namespace talvok {

namespace {

CApplication* g_application = nullptr;
HINSTANCE g_instance = nullptr;
std::wstring g_path;
std::wstring g_name;

constexpr DWORD kHelpContextBase = 0x20000;  // contexts of dialog templates

void RecordModule(HINSTANCE instance) {
  g_instance = instance;
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(instance, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  g_path = path;
  const std::size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos) name.resize(dot);
  g_name = name;
}

}  // namespace

HINSTANCE AppInstance() { return g_instance ? g_instance : GetModuleHandleW(nullptr); }
const wchar_t* AppName() { return g_name.c_str(); }
const std::wstring& AppPath() { return g_path; }

CApplication::CApplication() { g_application = this; }

CApplication::~CApplication() {
  if (g_application == this) g_application = nullptr;
}

CApplication* CApplication::Current() { return g_application; }

bool CApplication::InitInstance() { return true; }

int CApplication::ExitInstance() { return 0; }

void CApplication::SetRegistryKey(const wchar_t* company) { m_registryKey = company; }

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
  std::wstring help_file = g_path;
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
  if (code == MSGF_DIALOGBOX && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F1 &&
      GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 &&
      GetKeyState(VK_MENU) >= 0 && g_application && CModalDialog::FromHandle(msg->hwnd)) {
    try {
      if (g_application->OnCommand(ID_HELP)) return TRUE;
    } catch (const std::bad_alloc&) {
      ::MessageBoxW(nullptr, L"内存不足。", AppName(), MB_OK | MB_ICONSTOP);
      return TRUE;
    }
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

int CApplication::Run(HINSTANCE instance) {
  RecordModule(instance);
  m_filter = SetWindowsHookExW(WH_MSGFILTER, &MessageFilter, nullptr, GetCurrentThreadId());
  bool loop = false;
  try {
    loop = InitInstance();
  } catch (const std::bad_alloc&) {
    ::MessageBoxW(nullptr, L"内存不足。", AppName(), MB_OK | MB_ICONSTOP);
  }
  if (loop) {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  const int code = ExitInstance();
  if (m_filter) UnhookWindowsHookEx(m_filter);
  m_filter = nullptr;
  return code;
}

}  // namespace talvok
