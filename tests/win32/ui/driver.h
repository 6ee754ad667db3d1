// Drives the real Talvok.exe as a person would: starts it, presses its
// buttons, types into its fields, sends keys through the system's input
// queue, reads its fields, answers its message boxes. Everything here works
// across processes.
//
// There is no real mouse click: under Wine the display reports pointer
// motion to each program on its own time, and a late report can make a
// button drop a press, so a click could not pass every time. A click is
// tested as the messages the system produces for it.
//
// Nothing here waits for a fixed time. Input is sent only once the program
// is ready for it (its window in front and enabled, with the keyboard focus,
// no key or mouse button held), and every wait is for a state, with a
// deadline that is generous for a busy machine and ends as soon as the state
// holds. A wait that runs out reports a test failure where the driver cannot
// go on sensibly; otherwise it returns false for the test to check.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "win32/res/resource.h"

namespace talvok::uitest {

using namespace std::chrono_literals;

// How long any state may take to arrive on a loaded machine.
inline constexpr std::chrono::milliseconds kPatience = 30s;

// The program's controls, by the identifiers its resources give them.
inline constexpr int kLower = IDC_LOWER_EDIT;
inline constexpr int kUpper = IDC_UPPER_EDIT;
inline constexpr int kCopy = IDC_COPY_BUTTON;
inline constexpr int kPasteCopy = IDC_PASTE_COPY_BUTTON;
inline constexpr int kAbout = IDC_ABOUT_BUTTON;

// Polls `done` until it holds or `timeout` passes; true when it held.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = kPatience);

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

  // Starts the program and waits until its dialog is shown, in front, with
  // the keyboard focus placed and its first painting done (fails the test
  // if it does not get there).
  Talvok();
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
  bool WaitHandled(std::chrono::milliseconds timeout = kPatience);

  // Key presses through the system's input queue, as from the keyboard, to
  // the window of the program that is in front (a message box, the About
  // dialog or the system menu when one is open). Waits until the program
  // is ready for input (brings the dialog to the front if another program
  // is there), sends the chord in one piece, and returns once the program
  // has taken it from its queue (WaitConsumed): what the key does next,
  // such as a message box appearing, is still for the test to wait for.
  void Key(WORD vk, bool shift = false, bool ctrl = false, bool alt = false);

  // True once the program has taken from its queue every input sent so far
  // (or has ended). Its thread is then back in a message loop.
  bool WaitConsumed(std::chrono::milliseconds timeout = kPatience) const;
  // True once every window of the program has painted what it shows and
  // the screen holds still, e.g. before SaveScreenshot.
  bool WaitPainted(std::chrono::milliseconds timeout = kPatience) const;

  // Characters typed into a field, one WM_CHAR each as the keyboard driver
  // delivers them; each returns after the field and the dialog handled it.
  // The caret is put at the end of the field first.
  void Type(int id, const std::wstring& text);
  // Backspace pressed `count` times at the end of the field.
  void Backspace(int id, int count);

  // Top-level dialogs of the process other than the converter dialog.
  std::vector<HWND> OtherDialogs() const;
  // Waits for a message box of the program; empty window on timeout.
  MessageBoxSeen WaitMessageBox(std::chrono::milliseconds timeout = kPatience) const;
  // Presses the box's OK button and waits for it to go (fails the test if
  // it stays).
  void Dismiss(const MessageBoxSeen& box) const;

  bool WaitExit(std::chrono::milliseconds timeout = kPatience) const;
  bool Running() const;

 private:
  bool WaitReadyForInput();

  PROCESS_INFORMATION process_{};
  HWND dialog_ = nullptr;
  HANDLE press_ = nullptr;  // thread that delivers a button press
};

// Saves the whole screen as <build>/screenshots/<name>.bmp, for a person to
// look at after the run (outside the program folder, which must stay as it is).
void SaveScreenshot(const std::wstring& name);

// The pixels of a screen rectangle, as 32-bit values (0x00RRGGBB), row by
// row from the top.
std::vector<DWORD> ScreenPixels(const RECT& rect);

// The test program's own clipboard access, as another application's. Each
// waits (kPatience) while another program holds the clipboard open.
namespace clip {
bool PutUnicode(const std::wstring& text);
bool PutAnsiBytes(const std::string& bytes);  // CF_TEXT only, bytes as given (zero added)
bool PutBitmap();                             // a small picture and nothing else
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
