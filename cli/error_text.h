// The text of a system error, for talvok-cli's messages: in UTF-8, and whole
// however long it is and whatever the system's language.
#pragma once

#include <memory>
#include <string_view>

namespace talvok::cli {

class ErrorText {
 public:
  // The text last kept; "unknown error" when the system gave none, or no
  // memory could be had for it.
  const char* get() const { return text_ != nullptr ? text_.get() : "unknown error"; }

  // Keeps `text` as UTF-8, in storage sized from it, every character whole
  // (a surrogate without its partner as U+FFFD).
  void SetUtf16(std::u16string_view text);
#ifdef _WIN32
  // The system's text for the calling thread's last error.
  void SetFromLastError();
#else
  // The system's text for `error`, an errno value.
  void SetFromErrno(int error);
#endif

 private:
  std::unique_ptr<char[]> text_;
};

}  // namespace talvok::cli
