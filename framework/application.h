// The application object: the one global through which the program starts.
//
// wWinMain (winmain.cpp) hands control to the single CApplication instance:
// InitInstance runs once; when it returns false, ExitInstance runs and the
// process ends without a message loop of its own.
#pragma once

#include <windows.h>

#include <string>

// The help command (F1), as the resource header names it too.
#ifndef ID_HELP
#define ID_HELP 0xE146
#endif

namespace talvok {

class CModalDialog;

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
  const std::wstring& RegistryKey() const { return m_registryKey; }

  // The help command: asks the help engine for "<exe folder>\<exe name>.HLP"
  // at the context of the active dialog's template, and explains when the
  // help engine cannot be started.
  void OnHelp();

  // Runs a command of the application's own table; false when none matches.
  bool OnCommand(UINT id);

  int Run(HINSTANCE instance);
  static CApplication* Current();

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

  std::wstring m_registryKey;
  HHOOK m_filter = nullptr;
};

// The module the program was started from.
HINSTANCE AppInstance();
// The executable's file name without folder and extension ("Talvok").
const wchar_t* AppName();
// The executable's full path.
const std::wstring& AppPath();

}  // namespace talvok
