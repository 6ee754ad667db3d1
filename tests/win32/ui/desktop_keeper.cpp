// Keeps the Wine desktop open for a whole test session. Wine closes a desktop
// a second after its last program ends, and the desktop that the next program
// opens starts a new clipboard manager, which empties the clipboard as it
// starts: on a busy machine, after a test had already put its text there.
// With this program attached, the desktop and its clipboard manager live as
// long as the session (wineserver -k ends it).
//
// Prints "ready" once the clipboard manager has taken the clipboard for its
// start-up (it then owns it), so that no test starts before that.
#include <windows.h>

#include <chrono>
#include <thread>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // A window, even a message-only one, attaches this program to the desktop.
  HWND window =
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (!window) return 1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    // Wine's own name for its clipboard manager's window.
    HWND manager = FindWindowExW(HWND_MESSAGE, nullptr, L"__wine_clipboard_manager", nullptr);
    if (manager && GetClipboardOwner() == manager) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "ready\n", 6, &written, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}
