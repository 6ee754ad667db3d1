// The application object: the one global through which the program starts.
//
// wWinMain (winmain.cpp) hands control to the single CApplication instance:
// InitInstance runs once; when it returns false, ExitInstance runs and the
// process ends without a message loop of its own.
#pragma once

#include <windows.h>

#include <string>

// The help command (F1), as the framework routes it to the application.
#define ID_HELP 0xE146

namespace talvok {

class CModalDialog;

// The words the layer itself shows: the program hands them over before its
// dialogs run (SetFrameworkTexts), so that the layer holds no product text.
struct FrameworkTexts {
  const wchar_t* out_of_memory = L"";     // an action ran out of memory
  const wchar_t* unexpected_error = L"";  // any other exception stopped an action
  const wchar_t* help_failed = L"";       // F1, with no help file to start
};

// Records the texts; they must live as long as the process (literals do).
void SetFrameworkTexts(const FrameworkTexts& texts) noexcept;
const FrameworkTexts& CurrentFrameworkTexts() noexcept;

class CApplication {
 public:
  CApplication();
  virtual ~CApplication();
  CApplication(const CApplication&) = delete;
  CApplication& operator=(const CApplication&) = delete;

  // Start-up: true asks for a message loop, false ends the program.
  virtual bool InitInstance();
  // End of the run; returns the process exit code. Saves nothing.
  virtual int ExitInstance();

  // Records the name of the program's settings key. Nothing opens, creates,
  // reads or writes that key: the program keeps no settings.
  void SetRegistryKey(const wchar_t* company);

  // The help command. The program ships no help file and opens none: it
  // says that help cannot be started, in a box owned by the active dialog.
  void OnHelp();

  // Runs a command of the application's own table; false when none matches.
  bool OnCommand(UINT id);

  // Records the module, runs start-up and, when asked, a message loop, then
  // the exit handling. Returns the process exit code.
  int Run(HINSTANCE instance);

  // The application object, or null when none has been constructed.
  static CApplication* Current();

  HINSTANCE Instance() const { return m_hInstance; }
  const std::wstring& Name() const { return m_name; }

  // The main dialog while it runs. Start-up names it, as the program's
  // contract says; nothing in the framework reads it.
  CModalDialog* m_pMainWnd = nullptr;

  struct CommandEntry {
    UINT id;
    void (CApplication::*handler)();
  };
  struct CommandMap {
    const CommandEntry* begin;
    const CommandEntry* end;
  };

 protected:
  virtual CommandMap GetCommandMap() const { return {nullptr, nullptr}; }

 private:
  static LRESULT CALLBACK MessageFilter(int code, WPARAM wparam, LPARAM lparam);
  void RecordModule(HINSTANCE instance);

  HINSTANCE m_hInstance = nullptr;
  std::wstring m_name;  // the executable's file name without folder and extension
  // Recorded because start-up names the key; nothing reads it, since the
  // program keeps no settings.
  std::wstring m_registryKey;
  HHOOK m_filter = nullptr;
};

// From here on the process loads DLLs (those that system DLLs load at run
// time included) from the system folder only, never from the program's
// folder or the current one, where anyone may have put a DLL named like a
// system DLL. Where Windows lacks SetDefaultDllDirectories, at least the
// current folder is taken out of the search. The first thing the program does.
void RestrictDllSearchToSystemFolder();

// The module the program was started from (this executable when no
// application object runs).
HINSTANCE AppInstance();
// The executable's file name without folder and extension ("Talvok"); empty
// when no application object runs.
const wchar_t* AppName();

}  // namespace talvok
