/*
 * Finds another process's windows by process id and works them with window messages, injected
 * input and process handles. Constructing a Talvok starts the program, polls until its dialog and
 * controls exist, then makes sure it is in front and its message loop runs; the other methods rely
 * on the process and dialog handles kept from that. Button presses go through a helper thread,
 * characters are sent straight to a field, and key chords enter the system's input queue after a
 * readiness check and are followed by a wait until they are consumed. Nearly all waiting goes
 * through one polling function with a deadline. The rest reads screen pixels, writes bitmap files
 * and puts data on or reads it from the clipboard.
 */
#include "tests/win32/ui/driver.h"

#include <gtest/gtest.h>

#include <thread>

namespace talvok::uitest {

// The condition is tested before the clock, so it runs at least once even when the timeout is zero
// or negative, and a state that arrives during the last sleep still counts. WaitPainted relies on
// this when its remaining time has run out.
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
  // WM_GETTEXT counts the terminating zero in the buffer size but not in its result: a text of 3
  // characters needs 4 units and returns 3. Resizing to the returned count drops that zero, and
  // any slack if the text became shorter between the two messages.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied =
      SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(copied));
  return text;
}

// The first call only measures, the second converts. Because the length is passed explicitly, no
// terminator is counted or written into the string, and an empty text gives an empty result.
std::string Narrow(const std::wstring& text, UINT code_page) {
  const int length = static_cast<int>(text.size());
  const int n =
      WideCharToMultiByte(code_page, 0, text.c_str(), length, nullptr, 0, nullptr, nullptr);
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

// Carries the filter into the EnumWindows callback and the matches out. A null caption accepts any
// caption, and a null `except` leaves nothing out.
struct Search {
  DWORD pid;
  const wchar_t* caption;
  HWND except;
  std::vector<HWND> found;
};

// The order of the tests matters: WindowText sends a message and blocks until the window's thread
// answers, so it comes last, for visible dialogs of the wanted process only. #32770 is the
// system's window class for dialogs, which message boxes share.
BOOL CALLBACK CollectDialogs(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == search->pid && window != search->except && IsWindowVisible(window) &&
      ClassName(window) == L"#32770" &&
      (!search->caption || WindowText(window) == search->caption)) {
    search->found.push_back(window);
  }
  // Returning TRUE keeps the enumeration going; FALSE would stop it at this window.
  return TRUE;
}

std::vector<HWND> FindDialogs(DWORD pid, const wchar_t* caption, HWND except) {
  Search search{pid, caption, except, {}};
  EnumWindows(&CollectDialogs, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

INPUT KeyInput(WORD vk, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = vk;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

// SendInput returns how many events it inserted, so a chord that got in only partly counts as
// refused.
bool Send(std::vector<INPUT>& inputs) {
  return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
}

// The high bit means the key is down now; the other bits say nothing about that and are masked
// off.
bool Held(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

struct ProcessWindows {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectVisibleChild(HWND child, LPARAM param) {
  if (IsWindowVisible(child)) reinterpret_cast<ProcessWindows*>(param)->found.push_back(child);
  return TRUE;
}

BOOL CALLBACK CollectProcessWindow(HWND window, LPARAM param) {
  auto* windows = reinterpret_cast<ProcessWindows*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != windows->pid || !IsWindowVisible(window)) return TRUE;
  windows->found.push_back(window);
  // EnumChildWindows also descends into children of children, so one call per top-level window
  // covers its whole tree. The same struct is passed on, so parents and children end up in one
  // list.
  EnumChildWindows(window, &CollectVisibleChild, param);
  return TRUE;
}

// Every visible window of a process, top-level windows and their children.
std::vector<HWND> WindowsOf(DWORD pid) {
  ProcessWindows windows{pid, {}};
  EnumWindows(&CollectProcessWindow, reinterpret_cast<LPARAM>(&windows));
  return windows.found;
}

}  // namespace

std::vector<DWORD> ScreenPixels(const RECT& rect) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  std::vector<DWORD> pixels;
  if (width <= 0 || height <= 0) return pixels;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height makes the bitmap top-down, so the first value in memory is the top left
  // pixel.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    // GDI may batch drawing calls; the flush makes the copy complete before the bits are read
    // directly from memory.
    GdiFlush();
    const auto* first = static_cast<const DWORD*>(bits);
    // Rows of 32-bit pixels need no padding, so the picture is one unbroken run: a 3 by 2
    // rectangle gives 6 values.
    pixels.assign(first, first + static_cast<std::size_t>(width) * height);
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

namespace {

// Runs on a thread of its own because SendMessageW returns only when the button's handler does. If
// the handler opens a message box, a direct call would block the test that has to close that box.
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
  // CreateProcessW may write into its command line, hence the mutable string. The quotes keep a
  // path with spaces together as one argument.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process_)) {
    ADD_FAILURE() << "Talvok.exe did not start, error " << GetLastError();
    return;
  }
  // A cold start on a loaded machine can take a while: twice the patience.
  const bool shown = WaitFor(
      [this] {
        const auto found = FindDialogs(process_.dwProcessId, kCaption, nullptr);
        // The window can be found before its controls are there, so two of them must exist as well
        // before the dialog counts as shown.
        if (found.empty()) return false;
        dialog_ = found.front();
        return GetDlgItem(dialog_, kLower) && GetDlgItem(dialog_, kPasteCopy) != nullptr;
      },
      2 * kPatience);
  if (!shown) {
    ADD_FAILURE() << "the converter dialog did not show";
    return;
  }
  // WaitReadyForInput reports its own failure, so the second message is added only when the
  // program was ready but its loop never got round to painting.
  if (WaitReadyForInput() && !WaitConsumed()) {
    ADD_FAILURE() << "the converter dialog did not reach its message loop";
  }
}

// The order matters: an open box keeps the dialog disabled and its button handler unfinished, so
// boxes are closed first. Once the program has ended, a pending SendMessageW returns and the press
// thread can finish. Messages are posted, not sent, so a program that hangs cannot block the
// clean-up.
Talvok::~Talvok() {
  if (Running()) {
    // Close any box left open, then the dialog; kill only as a last resort.
    for (HWND box : OtherDialogs()) PostMessageW(box, WM_CLOSE, 0, 0);
    if (dialog_) PostMessageW(dialog_, WM_COMMAND, IDCANCEL, 0);
    if (!WaitExit()) TerminateProcess(process_.hProcess, 1);
  }
  if (press_) {
    WaitForSingleObject(press_, static_cast<DWORD>(kPatience.count()));
    CloseHandle(press_);
  }
  if (process_.hProcess) {
    // TerminateProcess only starts the ending, so this waits until the process is really gone
    // before its handles are closed.
    WaitForSingleObject(process_.hProcess, static_cast<DWORD>(kPatience.count()));
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
}

HWND Talvok::Focus() const {
  // The focus belongs to a thread, so it is asked for by the program's main thread id. If the
  // query fails, the zeroed struct yields null.
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  GetGUIThreadInfo(process_.dwThreadId, &info);
  return info.hwndFocus;
}

void Talvok::Press(int id) {
  if (!WaitHandled()) ADD_FAILURE() << "the previous button press is still being handled";
  // Closing the handle does not stop the thread; it only gives up this reference before the member
  // is overwritten.
  if (press_) CloseHandle(press_);
  press_ = CreateThread(nullptr, 0, &PressButton, Item(id), 0, nullptr);
}

// The press thread ends when the button's handler returns, so waiting for the thread is waiting
// for the handler. With no press made yet there is nothing to wait for, and the answer is true.
bool Talvok::WaitHandled(std::chrono::milliseconds timeout) {
  if (!press_) return true;
  return WaitForSingleObject(press_, static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

// Input goes to the thread of the window in front, to its focused window:
// the program must have that window activated, with the focus placed, before
// anything is sent. A key or button still held (a chord's modifier, say)
// would change what the next input means, so none may be.
bool Talvok::WaitReadyForInput() {
  if (!Running()) {
    ADD_FAILURE() << "the program has ended: no window to send input to";
    return false;
  }
  auto ours = [this](HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return window && pid == process_.dwProcessId;
  };
  if (!ours(GetForegroundWindow())) {
    // Another program, or nothing, in front: bring ours, choosing its window
    // that takes input (an open message box rather than the dialog it
    // disables). Taking the foreground from one of the program's own windows
    // would close or bypass it, so this happens only here.
    HWND target = dialog_;
    // If several other dialogs are enabled, the last one enumerated is chosen; if none is, the
    // converter dialog stays the target.
    for (HWND window : OtherDialogs()) {
      if (IsWindowEnabled(window)) target = window;
    }
    SetForegroundWindow(target);
  }
  const bool ready = WaitFor([&] {
    HWND front = GetForegroundWindow();
    if (!ours(front) || !IsWindowEnabled(front)) return false;
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(process_.dwThreadId, &info)) return false;
    // The window can be in front before its own thread has processed the activation, so the
    // thread's active window must agree and a focus must exist.
    if (info.hwndActive != front || !info.hwndFocus) return false;
    for (int vk :
         {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN, VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}) {
      if (Held(vk)) return false;
    }
    return true;
  });
  if (!ready) {
    // The state is read afresh for the message, since the polling lambda's copy is gone.
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(process_.dwThreadId, &info);
    ADD_FAILURE() << "the program did not get ready for input: front window "
                  << Narrow(WindowText(GetForegroundWindow()), CP_UTF8) << ", active "
                  << info.hwndActive << ", focus " << info.hwndFocus;
  }
  return ready;
}

// A thread takes WM_PAINT from its queue only when no sent, posted or input
// message is left for it. So once a spot invalidated after the input has
// been painted again, the program has taken every input queued before.
bool Talvok::WaitConsumed(std::chrono::milliseconds timeout) const {
  // A program that has ended, or whose dialog is gone, has no input left to take, so this counts
  // as success.
  if (!Running() || !IsWindow(dialog_)) return true;
  // The spot is the dialog's top left client pixel, which no control covers.
  RECT spot{0, 0, 1, 1};
  InvalidateRect(dialog_, &spot, FALSE);
  return WaitFor(
      [this] {
        // With a null rectangle GetUpdateRect only tells whether a part still waits for painting;
        // it does not validate the area, so polling does not disturb the result.
        return !Running() || !IsWindow(dialog_) || !GetUpdateRect(dialog_, nullptr, FALSE);
      },
      timeout);
}

bool Talvok::WaitPainted(std::chrono::milliseconds timeout) const {
  // One deadline covers all the steps: each inner wait gets only what is left, so the whole call
  // does not take a full timeout per step.
  const auto end = std::chrono::steady_clock::now() + timeout;
  auto left = [&end] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(end -
                                                                 std::chrono::steady_clock::now());
  };
  auto painted = [this] {
    for (HWND window : WindowsOf(process_.dwProcessId)) {
      if (GetUpdateRect(window, nullptr, FALSE)) return false;
    }
    return true;
  };
  if (!WaitFor(painted, left())) return false;
  // The program draws into memory and hands the picture to the display when
  // its thread goes idle: the area of its windows must read the same before
  // and after two trips through its message loop.
  auto area = [this] {
    RECT all{};
    for (HWND window : FindDialogs(process_.dwProcessId, nullptr, nullptr)) {
      RECT rect;
      GetWindowRect(window, &rect);
      // UnionRect ignores an empty rectangle, so the first window's rectangle is taken as it is
      // and the zeroed start does not pull the area to the screen's origin.
      UnionRect(&all, &all, &rect);
    }
    return all;
  };
  return WaitFor(
      [&] {
        const RECT rect = area();
        const auto first = ScreenPixels(rect);
        if (!WaitConsumed(left())) return false;
        const auto second = ScreenPixels(rect);
        if (!WaitConsumed(left())) return false;
        // All three readings must match and no window may need painting again. If anything
        // changed, this round fails and WaitFor starts another with fresh readings.
        return first == second && second == ScreenPixels(rect) && painted();
      },
      left());
}

// The chord in one piece, so that its releases are queued before whatever
// the chord opens starts reading keys (a menu would take a late Alt release
// as a press of its own and close).
void Talvok::Key(WORD vk, bool shift, bool ctrl, bool alt) {
  if (!WaitReadyForInput()) return;
  std::vector<INPUT> chord;
  if (shift) chord.push_back(KeyInput(VK_SHIFT, false));
  if (ctrl) chord.push_back(KeyInput(VK_CONTROL, false));
  if (alt) chord.push_back(KeyInput(VK_MENU, false));
  chord.push_back(KeyInput(vk, false));
  chord.push_back(KeyInput(vk, true));
  // Modifiers are released in the reverse order of pressing: Ctrl+Alt+X goes Ctrl, Alt, X down,
  // then X, Alt, Ctrl up. None stays held, which the next WaitReadyForInput would otherwise wait
  // for.
  if (alt) chord.push_back(KeyInput(VK_MENU, true));
  if (ctrl) chord.push_back(KeyInput(VK_CONTROL, true));
  if (shift) chord.push_back(KeyInput(VK_SHIFT, true));
  if (!Send(chord)) ADD_FAILURE() << "SendInput refused the keys, error " << GetLastError();
  if (!WaitConsumed()) ADD_FAILURE() << "the program did not take key " << vk;
}

// The messages go directly to the field, bypassing the input queue, so neither the foreground nor
// the focus matters. Setting both ends of the selection to the text length also drops any
// selection, so typing does not replace it.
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
  // Backspaces beyond the start of the text change nothing, so a count larger than the text, such
  // as 20, simply clears the field.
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
          // A dialog without this item is not taken for a message box, and the search goes on.
          if (!text) continue;
          box.window = window;
          box.text = WindowText(text);
          if (box.text.empty()) continue;  // not filled in yet
          box.caption = WindowText(window);
          return true;
        }
        // An earlier candidate whose text was still empty has already set the window; clearing it
        // keeps a timeout from returning a half-filled box as found.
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
      // The type bits are masked out because other style flags share the value. The static must
      // also be visible and actually hold an icon to count.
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
  if (!WaitFor([&] { return !IsWindow(box.window); })) {
    ADD_FAILURE() << "the message box did not close";
  }
}

bool Talvok::Running() const {
  // A wait of zero milliseconds just polls: a process handle is signalled once the process has
  // ended, so a timeout means it still runs.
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
  // Bitmap rows are padded to a multiple of 4 bytes: a width of 1366 gives 4098 bytes, rounded up
  // to 4100. The DIB section uses the same layout, so the bits can be written in one piece.
  const DWORD row = ((width * 3 + 3) / 4) * 4;
  const DWORD image = row * height;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof(file) + sizeof(info.bmiHeader);
  file.bfSize = file.bfOffBits + image;

  const std::wstring folder = ProgramFolder() + L"\\..\\screenshots";
  // The call fails when the folder already exists, which is fine, so its result is not checked.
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

// Another program may hold the clipboard for a while.
bool Open() {
  return WaitFor([] { return OpenClipboard(nullptr) != FALSE; });
}

// The block is filled before the clipboard is opened, so other programs are kept out only briefly.
// Once SetClipboardData succeeds the system owns the block and it must not be freed here; on each
// failure after the allocation it is still ours and is freed.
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
  // The size is in bytes and includes the terminating zero: 1,000 has 5 characters, so 6 units of
  // 2 bytes, 12 in all.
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
  // On success the bitmap belongs to the system, so it is not deleted afterwards.
  const bool ok = SetClipboardData(CF_BITMAP, bitmap) != nullptr;
  CloseClipboard();
  return ok;
}

// This query works without opening the clipboard, and it also reports formats the system can
// convert from the one that was put there.
bool HasFormat(UINT format) { return IsClipboardFormatAvailable(format) != FALSE; }

// The clipboard's text in `format`, up to its first zero.
template <class Text>
Text ReadText(UINT format) {
  Text text;
  if (!Open()) return text;
  if (HANDLE data = GetClipboardData(format)) {
    if (const auto* units = static_cast<const typename Text::value_type*>(GlobalLock(data))) {
      // The text is copied while the block is locked and the clipboard open, since the block
      // belongs to the clipboard and may vanish afterwards. An unavailable clipboard, a missing
      // format and an empty text all give an empty result.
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
  // GlobalSize can report more than was asked for at allocation, so the value is an upper bound on
  // the text's length with its zero.
  if (HANDLE data = GetClipboardData(CF_TEXT)) size = GlobalSize(data);
  CloseClipboard();
  return size;
}

}  // namespace clip

ClipboardHolder::ClipboardHolder() {
  // If the wait runs out, held() stays false, and the destructor then leaves alone a clipboard
  // that this object did not open.
  held_ = WaitFor([] { return OpenClipboard(nullptr) != FALSE; });
}

ClipboardHolder::~ClipboardHolder() {
  if (held_) CloseClipboard();
}

}  // namespace talvok::uitest
