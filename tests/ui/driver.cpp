#include "tests/ui/driver.h"

#include <gtest/gtest.h>

#include <thread>

namespace talvok::uitest {

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
}

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH * 2];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
  std::wstring folder(path, n);
  return folder.substr(0, folder.find_last_of(L"\\/"));
}

std::wstring WindowText(HWND window) {
  // WM_GETTEXT works across processes (GetWindowText would not read a
  // control of another process).
  const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied =
      SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

std::string Narrow(const std::wstring& text, UINT code_page) {
  const int length = static_cast<int>(text.size());
  const int n = WideCharToMultiByte(code_page, 0, text.c_str(), length, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(code_page, 0, text.c_str(), length, out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring ClassName(HWND window) {
  wchar_t name[256];
  const int n = GetClassNameW(window, name, 256);
  return std::wstring(name, n > 0 ? n : 0);
}

namespace {

struct Search {
  DWORD pid;
  const wchar_t* caption;
  HWND except;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectDialogs(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == search->pid && window != search->except && IsWindowVisible(window) &&
      ClassName(window) == L"#32770" &&
      (!search->caption || WindowText(window) == search->caption)) {
    search->found.push_back(window);
  }
  return TRUE;
}

std::vector<HWND> FindDialogs(DWORD pid, const wchar_t* caption, HWND except) {
  Search search{pid, caption, except, {}};
  EnumWindows(&CollectDialogs, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void SendKeyInput(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof(input));
}

DWORD WINAPI PressButton(void* button) {
  SendMessageW(static_cast<HWND>(button), BM_CLICK, 0, 0);
  return 0;
}

}  // namespace

Talvok::Talvok() : Talvok(ProgramFolder() + L"\\Talvok.exe") {}

Talvok::Talvok(const std::wstring& path) {
  std::wstring command = L"\"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process_)) {
    ADD_FAILURE() << "Talvok.exe did not start, error " << GetLastError();
    return;
  }
  const bool shown = WaitFor(
      [this] {
        const auto found = FindDialogs(process_.dwProcessId, kCaption, nullptr);
        if (found.empty()) return false;
        dialog_ = found.front();
        return GetDlgItem(dialog_, kLower) && GetDlgItem(dialog_, kPasteCopy) != nullptr;
      },
      15s);
  if (!shown) ADD_FAILURE() << "the converter dialog did not show";
  SetForegroundWindow(dialog_);
  WaitFor([this] { return GetForegroundWindow() == dialog_; }, 2s);
}

Talvok::~Talvok() {
  if (Running()) {
    // Close any box left open, then the dialog; kill only as a last resort.
    for (HWND box : OtherDialogs()) PostMessageW(box, WM_CLOSE, 0, 0);
    if (dialog_) PostMessageW(dialog_, WM_COMMAND, IDCANCEL, 0);
    if (!WaitExit(3s)) TerminateProcess(process_.hProcess, 1);
  }
  if (press_) {
    WaitForSingleObject(press_, 3000);
    CloseHandle(press_);
  }
  if (process_.hProcess) {
    WaitForSingleObject(process_.hProcess, 3000);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
}

HWND Talvok::Focus() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  GetGUIThreadInfo(process_.dwThreadId, &info);
  return info.hwndFocus;
}

void Talvok::Press(int id) {
  WaitHandled();
  if (press_) CloseHandle(press_);
  press_ = CreateThread(nullptr, 0, &PressButton, Item(id), 0, nullptr);
}

bool Talvok::WaitHandled(std::chrono::milliseconds timeout) {
  if (!press_) return true;
  return WaitForSingleObject(press_, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

void Talvok::BringToFront() const {
  // Only when another program is in front: taking the foreground from one
  // of the program's own windows (a menu, the About dialog, a message box)
  // would close or bypass it.
  DWORD pid = 0;
  GetWindowThreadProcessId(GetForegroundWindow(), &pid);
  if (pid == process_.dwProcessId) return;
  SetForegroundWindow(dialog_);
  WaitFor([this] { return GetForegroundWindow() == dialog_; }, 2s);
}

// One burst, so that a chord's releases are queued before whatever the
// chord opens starts reading keys (a menu would take a late Alt release as a
// press of its own and close).
void Talvok::Key(WORD vk, bool shift, bool ctrl, bool alt) {
  BringToFront();
  if (shift) SendKeyInput(VK_SHIFT, false);
  if (ctrl) SendKeyInput(VK_CONTROL, false);
  if (alt) SendKeyInput(VK_MENU, false);
  SendKeyInput(vk, false);
  SendKeyInput(vk, true);
  if (alt) SendKeyInput(VK_MENU, true);
  if (ctrl) SendKeyInput(VK_CONTROL, true);
  if (shift) SendKeyInput(VK_SHIFT, true);
}

void Talvok::ClickAt(HWND window) {
  RECT rect;
  GetWindowRect(window, &rect);
  ClickAtPoint({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

void Talvok::ClickAtPoint(POINT point) {
  BringToFront();
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  INPUT input[3]{};
  for (INPUT& i : input) i.type = INPUT_MOUSE;
  input[0].mi.dx = (point.x * 65535) / (width - 1);
  input[0].mi.dy = (point.y * 65535) / (height - 1);
  input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  // At a person's pace: a button pressed and released in the same instant
  // can be released before the caption button starts tracking the press.
  for (INPUT& i : input) {
    SendInput(1, &i, sizeof(INPUT));
    std::this_thread::sleep_for(80ms);
  }
}

void Talvok::Type(int id, const std::wstring& text) {
  HWND field = Item(id);
  const LRESULT end = SendMessageW(field, WM_GETTEXTLENGTH, 0, 0);
  SendMessageW(field, EM_SETSEL, end, end);
  for (wchar_t c : text) SendMessageW(field, WM_CHAR, c, 1);
}

void Talvok::Backspace(int id, int count) {
  HWND field = Item(id);
  const LRESULT end = SendMessageW(field, WM_GETTEXTLENGTH, 0, 0);
  SendMessageW(field, EM_SETSEL, end, end);
  for (int i = 0; i < count; ++i) SendMessageW(field, WM_CHAR, VK_BACK, 1);
}

std::vector<HWND> Talvok::OtherDialogs() const {
  return FindDialogs(process_.dwProcessId, nullptr, dialog_);
}

MessageBoxSeen Talvok::WaitMessageBox(std::chrono::milliseconds timeout) const {
  MessageBoxSeen box;
  WaitFor(
      [&] {
        for (HWND window : OtherDialogs()) {
          HWND text = GetDlgItem(window, 0xFFFF);
          if (!text) continue;
          box.window = window;
          box.text = WindowText(text);
          if (box.text.empty()) continue;  // not filled in yet
          box.caption = WindowText(window);
          return true;
        }
        box.window = nullptr;
        return false;
      },
      timeout);
  if (box.window) {
    for (HWND child = GetWindow(box.window, GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT)) {
      const std::wstring cls = ClassName(child);
      const LONG style = GetWindowLongW(child, GWL_STYLE);
      if (cls == L"Button") ++box.buttons;
      if (cls == L"Static" && (style & SS_TYPEMASK) == SS_ICON && IsWindowVisible(child) &&
          SendMessageW(child, STM_GETICON, 0, 0)) {
        box.has_icon = true;
      }
    }
  }
  return box;
}

void Talvok::Dismiss(const MessageBoxSeen& box) const {
  if (!box.window) return;
  PostMessageW(box.window, WM_COMMAND, IDOK, 0);
  WaitFor([&] { return !IsWindow(box.window); });
}

bool Talvok::Running() const {
  return process_.hProcess && WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

bool Talvok::WaitExit(std::chrono::milliseconds timeout) const {
  return process_.hProcess &&
         WaitForSingleObject(process_.hProcess, static_cast<DWORD>(timeout.count())) ==
             WAIT_OBJECT_0;
}

void SaveScreenshot(const std::wstring& name) {
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up, as BMP files store rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  GdiFlush();
  const DWORD row = ((width * 3 + 3) / 4) * 4;
  const DWORD image = row * height;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof(file) + sizeof(info.bmiHeader);
  file.bfSize = file.bfOffBits + image;

  const std::wstring folder = ProgramFolder() + L"\\..\\screenshots";
  CreateDirectoryW(folder.c_str(), nullptr);
  HANDLE out = CreateFileW((folder + L"\\" + name + L".bmp").c_str(), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out != INVALID_HANDLE_VALUE) {
    DWORD written;
    WriteFile(out, &file, sizeof(file), &written, nullptr);
    WriteFile(out, &info.bmiHeader, sizeof(info.bmiHeader), &written, nullptr);
    WriteFile(out, bits, image, &written, nullptr);
    CloseHandle(out);
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

namespace clip {

namespace {

// Another program may hold the clipboard for a moment: retry briefly.
bool Open() {
  return WaitFor([] { return OpenClipboard(nullptr) != FALSE; }, 2s);
}

bool Put(UINT format, const void* data, SIZE_T size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return false;
  memcpy(GlobalLock(block), data, size);
  GlobalUnlock(block);
  if (!Open()) {
    GlobalFree(block);
    return false;
  }
  EmptyClipboard();
  const bool ok = SetClipboardData(format, block) != nullptr;
  CloseClipboard();
  if (!ok) GlobalFree(block);
  return ok;
}

}  // namespace

bool PutUnicode(const std::wstring& text) {
  return Put(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

bool PutAnsiBytes(const std::string& bytes) {
  return Put(CF_TEXT, bytes.c_str(), bytes.size() + 1);
}

bool PutBitmap() {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
  ReleaseDC(nullptr, screen);
  if (!bitmap || !Open()) return false;
  EmptyClipboard();
  const bool ok = SetClipboardData(CF_BITMAP, bitmap) != nullptr;
  CloseClipboard();
  return ok;
}

bool HasFormat(UINT format) { return IsClipboardFormatAvailable(format) != FALSE; }

// The clipboard's text in `format`, up to its first zero.
template <class Text>
Text ReadText(UINT format) {
  Text text;
  if (!Open()) return text;
  if (HANDLE data = GetClipboardData(format)) {
    if (const auto* units = static_cast<const typename Text::value_type*>(GlobalLock(data))) {
      text = units;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

std::wstring GetUnicode() { return ReadText<std::wstring>(CF_UNICODETEXT); }

std::string GetAnsiBytes() { return ReadText<std::string>(CF_TEXT); }

SIZE_T AnsiBlockSize() {
  SIZE_T size = 0;
  if (!Open()) return size;
  if (HANDLE data = GetClipboardData(CF_TEXT)) size = GlobalSize(data);
  CloseClipboard();
  return size;
}

}  // namespace clip

ClipboardHolder::ClipboardHolder() { held_ = WaitFor([] { return OpenClipboard(nullptr) != FALSE; }, 2s); }

ClipboardHolder::~ClipboardHolder() {
  if (held_) CloseClipboard();
}

}  // namespace talvok::uitest
