#include <windows.h>

#include "win32/framework/application.h"

// The program's entry point: everything happens in the global application
// object's start-up.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  talvok::RestrictDllSearchToSystemFolder();
  talvok::CApplication* app = talvok::CApplication::Current();
  return app ? app->Run(instance) : 1;
}
