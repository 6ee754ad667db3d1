// The one exception boundary of the program. Every place where control comes
// from the system (the dialog procedure, the message filter, start-up) and
// every data exchange runs its work through GuardedCall, so no C++ exception
// ever unwinds into user32 or out of wWinMain.
#pragma once

#include <windows.h>

#include <new>
#include <utility>

namespace talvok {

// Tells the user that an exception stopped an action, in the words handed
// over by SetFrameworkTexts (one for memory that ran out, one for anything
// else), in a message box owned by `owner` (null: no owner), captioned with
// the application's name. Allocates nothing and never throws.
void ReportException(HWND owner, bool out_of_memory) noexcept;

// Runs `action()`. True when it returned normally; false when it threw, after
// the exception has been reported (ReportException). Every exception stops
// here, whatever its type.
template <class Action>
bool GuardedCall(HWND owner, Action&& action) noexcept {
  try {
    std::forward<Action>(action)();
    return true;
  } catch (const std::bad_alloc&) {
    ReportException(owner, true);
  } catch (...) {
    ReportException(owner, false);
  }
  return false;
}

}  // namespace talvok
