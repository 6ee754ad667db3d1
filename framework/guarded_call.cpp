#include "framework/guarded_call.h"

#include "framework/application.h"

namespace talvok {

void ReportException(HWND owner, bool out_of_memory) noexcept {
  ::MessageBoxW(owner, out_of_memory ? L"内存不足。" : L"发生了意外错误。", AppName(),
                MB_OK | MB_ICONSTOP);
}

}  // namespace talvok
