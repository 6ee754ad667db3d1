// Drives the real Talvok.exe as a person would: starts it, clicks and types
// through the system's input queue, reads its fields, answers its message
// boxes. Everything here works across processes.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "res/resource.h"

namespace talvok::uitest {

using namespace std::chrono_literals;

// The program's controls, by the identifiers its resources give them.
inline constexpr int kLower = IDC_LOWER_EDIT;
inline constexpr int kUpper = IDC_UPPER_EDIT;
inline constexpr int kCopy = IDC_COPY_BUTTON;
inline constexpr int kPasteCopy = IDC_PASTE_COPY_BUTTON;
inline constexpr int kAbout = IDC_ABOUT_BUTTON;

// Polls `done` until it holds or `timeout` passes; true when it held.
bool WaitFor(const std::function<bool()>& done,
             std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

// The folder of the running test program; the programs under test sit there.
std::wstring ProgramFolder();

std::wstring WindowText(HWND window);

// `text` in a code page: CP_UTF8 for readable failure messages, CP_ACP for
// what 8-bit clipboard readers get on this system.
std::string Narrow(const std::wstring& text, UINT code_page);
std::wstring ClassName(HWND window);

struct MessageBoxSeen {
  HWND window = nullptr;
  std::wstring caption;
  std::wstring text;
  bool has_icon = false;  // a picture (static icon) beside the text
  int buttons = 0;        // number of push buttons
};

// One running Talvok.exe.
class Talvok {
 public:
  static constexpr const wchar_t* kCaption = L"岚溪塔沃克 (v1.1.2)";

  Talvok();   // starts the program and waits for its dialog (fails the test if it does not show)
  // The same for the program at `path`: another build of it, or a copy of it
  // in another folder.
  explicit Talvok(const std::wstring& path);
  ~Talvok();  // ends the program if a test left it running
  Talvok(const Talvok&) = delete;
  Talvok& operator=(const Talvok&) = delete;

  HWND dialog() const { return dialog_; }
  DWORD pid() const { return process_.dwProcessId; }
  HWND Item(int id) const { return GetDlgItem(dialog_, id); }
  std::wstring Text(int id) const { return WindowText(Item(id)); }
  HWND Focus() const;

  // Presses a button (BM_CLICK, the button's own click). The press is
  // handled on the program's thread; this returns at once, and
  // WaitHandled() tells when the handler has finished. A handler that opens
  // a message box finishes only when the box is closed.
  void Press(int id);
  bool WaitHandled(std::chrono::milliseconds timeout = 5000ms);

  // Key presses through the system's input queue, to the focused window, as
  // from the keyboard (brings the dialog to the front first).
  void Key(WORD vk, bool shift = false, bool ctrl = false, bool alt = false);
  // A mouse click in the middle of `window`, or at a screen point, through
  // the input queue.
  void ClickAt(HWND window);
  void ClickAtPoint(POINT point);

  // Characters typed into a field, one WM_CHAR each as the keyboard driver
  // delivers them; each returns after the field and the dialog handled it.
  // The caret is put at the end of the field first.
  void Type(int id, const std::wstring& text);
  // Backspace pressed `count` times at the end of the field.
  void Backspace(int id, int count);

  // Top-level dialogs of the process other than the converter dialog.
  std::vector<HWND> OtherDialogs() const;
  // Waits for a message box of the program; empty window on timeout.
  MessageBoxSeen WaitMessageBox(std::chrono::milliseconds timeout = 5000ms) const;
  // Presses the box's OK button and waits for it to go.
  void Dismiss(const MessageBoxSeen& box) const;

  bool WaitExit(std::chrono::milliseconds timeout = 5000ms) const;
  bool Running() const;

 private:
  void BringToFront() const;

  PROCESS_INFORMATION process_{};
  HWND dialog_ = nullptr;
  HANDLE press_ = nullptr;  // thread that delivers a button press
};

// Saves the whole screen as <build>/screenshots/<name>.bmp, for a person to
// look at after the run (outside the program folder, which must stay as it is).
void SaveScreenshot(const std::wstring& name);

// The test program's own clipboard access, as another application's.
namespace clip {
bool PutUnicode(const std::wstring& text);
bool PutAnsiBytes(const std::string& bytes);  // CF_TEXT only, bytes as given (zero added)
bool PutBitmap();                              // a small picture and nothing else
bool HasFormat(UINT format);
std::wstring GetUnicode();
std::string GetAnsiBytes();  // up to the first zero
SIZE_T AnsiBlockSize();      // size of the CF_TEXT block
}  // namespace clip

// Holds the clipboard open, as a busy program would, while it lives.
class ClipboardHolder {
 public:
  ClipboardHolder();
  ~ClipboardHolder();
  bool held() const { return held_; }

 private:
  bool held_ = false;
};

}  // namespace talvok::uitest
