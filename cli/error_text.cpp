#include "cli/error_text.h"

#include <cstring>
#include <new>

#include "core/utf8.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace talvok::cli {

// Allocated when an error happens, not before: only a failing run pays.
void ErrorText::SetUtf16(std::u16string_view text) {
  text_.reset();
  if (text.empty()) return;
  text_.reset(new (std::nothrow) char[kMaxUtf8PerUnit * text.size() + 1]);
  if (text_ != nullptr) text_[EncodeUtf8(text, text_.get())] = '\0';
}

#ifdef _WIN32

void ErrorText::SetFromLastError() {
  const DWORD error = GetLastError();
  text_.reset();
  // The system sizes the text's buffer itself, so a long text comes whole.
  wchar_t* wide = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&wide), 0, nullptr);
  if (n == 0) return;
  // The system's text ends in CR LF; the message adds its own line end.
  DWORD end = n;
  while (end > 0 && (wide[end - 1] == L'\r' || wide[end - 1] == L'\n' || wide[end - 1] == L' '))
    --end;
  static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wchar_t");
  SetUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(wide), end));
  LocalFree(wide);
}

#else

void ErrorText::SetFromErrno(int error) {
  const char* text = std::strerror(error);
  const std::size_t size = std::strlen(text);
  text_.reset(new (std::nothrow) char[size + 1]);
  if (text_ != nullptr) std::memcpy(text_.get(), text, size + 1);
}

#endif

}  // namespace talvok::cli
