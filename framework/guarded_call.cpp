#include "framework/guarded_call.h"

#include <iterator>

#include "framework/application.h"
#include "model/converter_model.h"

namespace talvok {

void ReportException(HWND owner, bool out_of_memory) noexcept {
  // The model's words, copied into a fixed buffer: no allocation here,
  // where memory may just have run out.
  const std::u16string_view words = ExceptionText(out_of_memory);
  wchar_t text[64] = {};
  for (std::size_t i = 0; i < words.size() && i + 1 < std::size(text); ++i) {
    text[i] = static_cast<wchar_t>(words[i]);
  }
  ::MessageBoxW(owner, text, AppName(), MB_OK | MB_ICONSTOP);
}

}  // namespace talvok
