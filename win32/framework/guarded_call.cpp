/*
 * Reports a caught exception with ready-made texts, so no string must be built here when memory
 * has run out.
 */
#include "win32/framework/guarded_call.h"

#include "win32/framework/application.h"

namespace talvok {

void ReportException(HWND owner, bool out_of_memory) noexcept {
  const FrameworkTexts& texts = CurrentFrameworkTexts();
  ::MessageBoxW(owner, out_of_memory ? texts.out_of_memory : texts.unexpected_error, AppName(),
                MB_OK | MB_ICONSTOP);
}

}  // namespace talvok
