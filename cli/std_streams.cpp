#include "cli/std_streams.h"

#include <cerrno>

#include "cli/error_text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace talvok::cli {

namespace {

#ifdef _WIN32

bool IsConsole(HANDLE handle) {
  DWORD mode;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

class HandleSource : public ByteSource {
 public:
  HandleSource()
      : handle_(GetStdHandle(STD_INPUT_HANDLE)),
        console_(IsConsole(handle_)),
        type_(GetFileType(handle_)) {}

  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    return console_ ? ReadFromConsole(buffer, size) : ReadFromFile(buffer, size);
  }
  // A file never makes a read wait; a pipe does when it is empty and its
  // writer is still there; a console always may.
  bool MayWait() override {
    if (console_) return true;
    if (type_ == FILE_TYPE_DISK) return false;
    if (type_ != FILE_TYPE_PIPE) return true;
    DWORD waiting = 0;
    return PeekNamedPipe(handle_, nullptr, 0, nullptr, &waiting, nullptr) && waiting == 0;
  }
  const char* error() const override { return error_.get(); }

 private:
  std::ptrdiff_t ReadFromFile(char* buffer, std::size_t size) {
    DWORD got = 0;
    const DWORD want = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    if (ReadFile(handle_, buffer, want, &got, nullptr)) return got;
    // The writer of a pipe has closed it: that is the end of the input.
    if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
    error_.SetFromLastError();
    return -1;
  }

  // Typed text arrives as UTF-16 and is handed on as UTF-8. Ctrl+Z at the
  // start of a line ends the input, as it does for every console program,
  // and nothing else does: a read that yields nothing to hand on (no
  // characters, or only the first half of a surrogate pair, which waits for
  // its second) is followed by another, as 0 bytes would end the input.
  // Without line input, the console hands on what has been typed so far,
  // which can end between the halves of a pair.
  std::ptrdiff_t ReadFromConsole(char* buffer, std::size_t size) {
    wchar_t wide[4096];
    // Three bytes of UTF-8 at most for each unit, and one unit may be kept
    // over from the last read.
    DWORD want = static_cast<DWORD>(size / 3 < 4096 ? size / 3 : 4096);
    if (want <= 1) want = 2;
    while (!ended_) {
      DWORD n = 0;
      if (held_ != 0) wide[n++] = held_;
      held_ = 0;
      DWORD got = 0;
      if (!::ReadConsoleW(handle_, wide + n, want - n, &got, nullptr)) {
        error_.SetFromLastError();
        return -1;
      }
      n += got;
      for (DWORD i = 0; i < n; ++i) {
        if (wide[i] == 0x1A && (i == 0 ? at_line_start_ : wide[i - 1] == L'\n')) {
          n = i;
          ended_ = true;
          break;
        }
      }
      if (n == 0) continue;
      at_line_start_ = wide[n - 1] == L'\n';
      if (!ended_ && IS_HIGH_SURROGATE(wide[n - 1])) held_ = wide[--n];
      if (n == 0) continue;
      const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(n), buffer,
                                            static_cast<int>(size), nullptr, nullptr);
      if (bytes <= 0) {
        error_.SetFromLastError();
        return -1;
      }
      return bytes;
    }
    return 0;
  }

  HANDLE handle_;
  bool console_;
  DWORD type_;
  bool ended_ = false;
  bool at_line_start_ = true;
  wchar_t held_ = 0;
  ErrorText error_;
};

class HandleSink : public ByteSink {
 public:
  explicit HandleSink(DWORD which) : handle_(GetStdHandle(which)), console_(IsConsole(handle_)) {}

  bool Write(const char* data, std::size_t size) override {
    return console_ ? WriteToConsole(data, size) : WriteToFile(data, size);
  }
  const char* error() const override { return error_.get(); }

 private:
  bool WriteToFile(const char* data, std::size_t size) {
    while (size > 0) {
      const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
      DWORD written = 0;
      if (!WriteFile(handle_, data, chunk, &written, nullptr)) {
        error_.SetFromLastError();
        return false;
      }
      data += written;
      size -= written;
    }
    return true;
  }

  // The bytes are whole lines of UTF-8: shown as the UTF-16 they encode.
  bool WriteToConsole(const char* data, std::size_t size) {
    wchar_t wide[4096];
    while (size > 0) {
      // Whole characters only: never cut before a continuation byte.
      std::size_t take = size < 4096 ? size : 4096;
      while (take < size && take > 0 && (static_cast<unsigned char>(data[take]) & 0xC0) == 0x80)
        --take;
      const int n = MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(take), wide, 4096);
      DWORD written = 0;
      // The conversion reports a failure with 0, not with a negative count;
      // 0 is also what a chunk without a character boundary gives, which
      // would otherwise loop for ever.
      if (n <= 0 || !::WriteConsoleW(handle_, wide, static_cast<DWORD>(n), &written, nullptr)) {
        error_.SetFromLastError();
        return false;
      }
      data += take;
      size -= take;
    }
    return true;
  }

  HANDLE handle_;
  bool console_;
  ErrorText error_;
};

#else

class FdSource : public ByteSource {
 public:
  FdSource() {
    struct stat status;
    never_waits_ = fstat(0, &status) == 0 && (S_ISREG(status.st_mode) || S_ISBLK(status.st_mode));
  }

  // A file never makes a read wait; a pipe, a socket or a terminal does
  // when nothing is waiting in it.
  bool MayWait() override {
    if (never_waits_) return false;
    pollfd input{0, POLLIN, 0};
    return poll(&input, 1, 0) != 1;
  }

  std::ptrdiff_t Read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t got = ::read(0, buffer, size);
      if (got >= 0) return got;
      if (errno == EINTR) continue;
      error_.SetFromErrno(errno);
      return -1;
    }
  }
  const char* error() const override { return error_.get(); }

 private:
  bool never_waits_ = false;
  ErrorText error_;
};

class FdSink : public ByteSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}

  bool Write(const char* data, std::size_t size) override {
    while (size > 0) {
      const ssize_t written = ::write(fd_, data, size);
      if (written < 0) {
        if (errno == EINTR) continue;
        error_.SetFromErrno(errno);
        return false;
      }
      data += written;
      size -= static_cast<std::size_t>(written);
    }
    return true;
  }
  const char* error() const override { return error_.get(); }

 private:
  int fd_;
  ErrorText error_;
};

#endif

}  // namespace

#ifdef _WIN32

bool OutputAndErrorMeet() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (IsConsole(out) && IsConsole(err)) return true;
  const DWORD type = GetFileType(out);
  if (type != GetFileType(err)) return false;
  if (type == FILE_TYPE_DISK) {
    BY_HANDLE_FILE_INFORMATION a;
    BY_HANDLE_FILE_INFORMATION b;
    return GetFileInformationByHandle(out, &a) && GetFileInformationByHandle(err, &b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
  }
  if (type != FILE_TYPE_PIPE) return false;
  if (out == err) return true;
  // Looked up, not linked: only Windows 10 and later can tell whether two
  // handles are one pipe. Before, two pipes are taken as one, which costs
  // speed, never order.
  using CompareObjectHandlesCall = BOOL(WINAPI*)(HANDLE, HANDLE);
  const HMODULE kernelbase = GetModuleHandleW(L"kernelbase.dll");
  const auto compare_object_handles =
      kernelbase == nullptr
          ? nullptr
          : reinterpret_cast<CompareObjectHandlesCall>(
                reinterpret_cast<void (*)()>(GetProcAddress(kernelbase, "CompareObjectHandles")));
  return compare_object_handles == nullptr || compare_object_handles(out, err);
}

#else

bool OutputAndErrorMeet() {
  if (isatty(1) && isatty(2)) return true;
  struct stat out;
  struct stat err;
  if (fstat(1, &out) != 0 || fstat(2, &err) != 0) return false;
  const bool keeps_bytes = S_ISREG(out.st_mode) || S_ISFIFO(out.st_mode) || S_ISSOCK(out.st_mode);
  return keeps_bytes && out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}

#endif

ByteSource& StandardInput() {
#ifdef _WIN32
  static HandleSource source;
#else
  static FdSource source;
#endif
  return source;
}

ByteSink& StandardOutput() {
#ifdef _WIN32
  static HandleSink sink(STD_OUTPUT_HANDLE);
#else
  static FdSink sink(1);
#endif
  return sink;
}

ByteSink& StandardError() {
#ifdef _WIN32
  static HandleSink sink(STD_ERROR_HANDLE);
#else
  static FdSink sink(2);
#endif
  return sink;
}

}  // namespace talvok::cli
