#include "win32/framework/application.h"

#include "win32/framework/dialog.h"
#include "win32/framework/guarded_call.h"

namespace talvok {

namespace {

// The application object registers itself here when it is constructed, so
// that wWinMain and the message filter can find it.
CApplication* s_current = nullptr;

FrameworkTexts s_texts;

}  // namespace

void SetFrameworkTexts(const FrameworkTexts& texts) noexcept { s_texts = texts; }

const FrameworkTexts& CurrentFrameworkTexts() noexcept { return s_texts; }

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

void RestrictDllSearchToSystemFolder() {
#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
  constexpr DWORD LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x00000800;
#endif
  // Looked up, not linked: Windows 7 has the call only with update KB2533623.
  using SetDefaultDllDirectoriesCall = BOOL(WINAPI*)(DWORD);
  const auto set_default_dll_directories =
      reinterpret_cast<SetDefaultDllDirectoriesCall>(reinterpret_cast<void (*)()>(
          GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
  if (set_default_dll_directories && set_default_dll_directories(LOAD_LIBRARY_SEARCH_SYSTEM32)) {
    return;
  }
  // Without it, at least the current folder leaves the search.
  SetDllDirectoryW(L"");
}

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
  // The program ships no help file. A "Talvok.HLP" beside the executable can
  // only have been put there by someone else (the program is often run from
  // a downloads folder), and help files can carry macros that start
  // programs: none is handed to the help engine. F1 says what it says when
  // there is no file.
  if (CModalDialog* dialog = CModalDialog::FromHandle(GetActiveWindow())) {
    dialog->MessageBox(s_texts.help_failed, nullptr, MB_OK | MB_ICONEXCLAMATION);
  }
}

LRESULT CALLBACK CApplication::MessageFilter(int code, WPARAM wparam, LPARAM lparam) {
  // F1 alone, inside one of our dialogs, is the help command. The dialog
  // manager's own loop offers every message here first.
  auto* msg = reinterpret_cast<MSG*>(lparam);
  CApplication* app = Current();
  if (code == MSGF_DIALOGBOX && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F1 &&
      GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0 &&
      app && CModalDialog::FromHandle(msg->hwnd)) {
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
