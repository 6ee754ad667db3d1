// talvok-cli.exe attached to a real console, checked as a person at that
// console sees it: the screen buffer is read back, and typed input goes in as
// key events. Whatever the console's code page (936 or 1252 in the test
// sessions), the Chinese text must show as such and typed text must be read
// as typed; output redirected to a file or a pipe stays UTF-8.
//
// How the console is had: the test process makes one (FreeConsole, then
// AllocConsole) and the program inherits it. Started from Linux, a wine64
// program is still counted as attached to a console it cannot use, so
// AllocConsole alone fails; after FreeConsole, Wine starts its conhost with a
// window on the session's display. Owning the console lets the test read the
// screen and write the input buffer directly, and the console outlives the
// program, so its last words can be read after it ends. A pseudo-console
// would hand back the screen as a stream of escape sequences, and a console
// made for the child (CREATE_NEW_CONSOLE, wineconsole) belongs to it and
// ends with it.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr auto kDeadline = 60s;  // Wine on a busy machine can be very slow

std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH * 2];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
  std::wstring folder(path, n);
  return folder.substr(0, folder.find_last_of(L"\\/"));
}

std::wstring Wide(std::string_view utf8) {
  const int size = static_cast<int>(utf8.size());
  std::wstring out(
      static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), static_cast<int>(out.size()));
  return out;
}

std::string Utf8(std::wstring_view text) {
  const int size = static_cast<int>(text.size());
  std::string out(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), size,
                                                               nullptr, 0, nullptr, nullptr)),
                  '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), static_cast<int>(out.size()),
                      nullptr, nullptr);
  return out;
}

// Polls until `done` holds or the deadline passes.
template <class Condition>
bool WaitFor(Condition done, std::chrono::milliseconds deadline = kDeadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(10);
  }
}

class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Reset(); }
  HANDLE get() const { return handle_; }
  void Reset(HANDLE handle = nullptr) {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_;
};

std::string ReadAll(HANDLE from) {
  std::string bytes;
  char block[4096];
  DWORD got = 0;
  while (ReadFile(from, block, sizeof block, &got, nullptr) && got > 0) bytes.append(block, got);
  return bytes;
}

// A nameless temporary file, as a redirected standard stream.
class TempFile {
 public:
  explicit TempFile(std::string_view contents = {}) {
    wchar_t folder[MAX_PATH];
    wchar_t path[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    GetTempFileNameW(folder, L"tvk", 0, path);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    file_.Reset(CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            &inherit, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    DWORD written = 0;
    if (!contents.empty())
      WriteFile(file_.get(), contents.data(), static_cast<DWORD>(contents.size()), &written,
                nullptr);
    SetFilePointer(file_.get(), 0, nullptr, FILE_BEGIN);
  }
  HANDLE handle() const { return file_.get(); }
  std::string Contents() const {
    SetFilePointer(file_.get(), 0, nullptr, FILE_BEGIN);
    return ReadAll(file_.get());
  }

 private:
  Handle file_;
};

// An anonymous pipe of `size` bytes (0: the system's choice) whose writing
// end the program gets, as its output, or whose reading end it gets, as its
// input.
class Pipe {
 public:
  enum class For { kOutput, kInput };

  explicit Pipe(For use = For::kOutput, DWORD size = 0) : use_(use) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    CreatePipe(&read, &write, &inherit, size);
    SetHandleInformation(use == For::kOutput ? read : write, HANDLE_FLAG_INHERIT, 0);
    read_.Reset(read);
    write_.Reset(write);
  }
  // The program's end.
  HANDLE handle() const { return use_ == For::kOutput ? write_.get() : read_.get(); }
  // For output: once the program has the writing end, ours must go, or the
  // reader never sees the end. For input: the end of the input.
  void CloseWritingEnd() { write_.Reset(); }

  // Input: bytes to be read, at most the pipe's size before the program
  // reads.
  void Write(std::string_view bytes) {
    DWORD written = 0;
    ASSERT_TRUE(
        WriteFile(write_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ASSERT_EQ(written, bytes.size());
  }
  // Output: reads what has come until `size` bytes have; false at the
  // deadline.
  bool WaitForBytes(std::size_t size) {
    return WaitFor([&] {
      DWORD waiting = 0;
      while (PeekNamedPipe(read_.get(), nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0) {
        std::string block(waiting, '\0');
        DWORD got = 0;
        if (!ReadFile(read_.get(), block.data(), waiting, &got, nullptr)) break;
        early_.append(block.data(), got);
      }
      return early_.size() >= size;
    });
  }
  std::string Contents() { return early_ + ReadAll(read_.get()); }

 private:
  For use_;
  Handle read_;
  Handle write_;
  std::string early_;  // read by WaitForBytes
};

// The test's own console: its input buffer and its screen.
class Console {
 public:
  Console() {
    FreeConsole();
    // AllocConsole makes the console's handles our standard handles; the
    // test's own output keeps going where ctest reads it.
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    allocated_ = AllocConsole() != FALSE;
    if (!allocated_) error_ = GetLastError();
    SetStdHandle(STD_INPUT_HANDLE, in);
    SetStdHandle(STD_OUTPUT_HANDLE, out);
    SetStdHandle(STD_ERROR_HANDLE, err);
    if (!allocated_) return;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    input_.Reset(CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                             nullptr));
    screen_.Reset(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                              nullptr));
    // Wide enough that no message wraps.
    SetConsoleScreenBufferSize(screen_.get(), COORD{200, 500});
  }
  ~Console() {
    input_.Reset();
    screen_.Reset();
    if (allocated_) FreeConsole();
  }

  bool ready() const {
    DWORD mode;
    return allocated_ && GetConsoleMode(input_.get(), &mode) &&
           GetConsoleMode(screen_.get(), &mode);
  }
  DWORD error() const { return error_; }
  HANDLE input() const { return input_.get(); }
  HANDLE screen() const { return screen_.get(); }

  // What the screen shows, row by row down to the last row with text (the
  // cursor's row at most), each without its trailing blanks, in UTF-8 with a
  // line feed after each row.
  std::string Text() const {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen_.get(), &info)) return "(the screen cannot be read)";
    std::vector<std::wstring> rows;
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
      DWORD got = 0;
      ReadConsoleOutputCharacterW(screen_.get(), row.data(), info.dwSize.X, COORD{0, y}, &got);
      std::wstring text(row.data(), got);
      text.erase(text.find_last_not_of(L' ') + 1);
      rows.push_back(text);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::string text;
    for (const std::wstring& each : rows) text += Utf8(each) + "\n";
    return text;
  }

  // Waits until the screen shows exactly `expected`; true if it did.
  bool WaitForText(const std::string& expected) const {
    return WaitFor([&] { return Text() == expected; });
  }

  // Types `keys` into the input buffer as key presses: L'\r' is Enter and
  // L'\x1A' is Ctrl+Z.
  void Type(std::wstring_view keys) {
    std::vector<INPUT_RECORD> records;
    for (const wchar_t c : keys) {
      KEY_EVENT_RECORD key{};
      key.wRepeatCount = 1;
      key.uChar.UnicodeChar = c;
      if (c == L'\r') {
        key.wVirtualKeyCode = VK_RETURN;
      } else if (c == L'\x1A') {
        key.wVirtualKeyCode = 'Z';
        key.dwControlKeyState = LEFT_CTRL_PRESSED;
      } else if (const SHORT scan = VkKeyScanW(c); scan != -1) {
        key.wVirtualKeyCode = LOBYTE(scan);
        if (HIBYTE(scan) & 1) key.dwControlKeyState = SHIFT_PRESSED;
      }
      // Characters that no key gives (full-width punctuation from an input
      // method) come with no key code, as committed text does.
      key.wVirtualScanCode =
          static_cast<WORD>(MapVirtualKeyW(key.wVirtualKeyCode, MAPVK_VK_TO_VSC));
      INPUT_RECORD record{};
      record.EventType = KEY_EVENT;
      key.bKeyDown = TRUE;
      record.Event.KeyEvent = key;
      records.push_back(record);
      key.bKeyDown = FALSE;
      record.Event.KeyEvent = key;
      records.push_back(record);
    }
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleInputW(input_.get(), records.data(), static_cast<DWORD>(records.size()),
                                   &written));
    ASSERT_EQ(written, records.size());
  }

 private:
  bool allocated_ = false;
  DWORD error_ = 0;  // why AllocConsole failed
  Handle input_;
  Handle screen_;
};

// One run of the real talvok-cli.exe with the given standard handles.
class Cli {
 public:
  Cli(const std::vector<std::wstring>& args, HANDLE in, HANDLE out, HANDLE err) {
    std::wstring command = L"\"" + ProgramFolder() + L"\\talvok-cli.exe\"";
    for (const std::wstring& arg : args) command += L" \"" + arg + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    // No console flag: the program shares the test's console, as a program
    // started from a command prompt does.
    if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process)) {
      process_.Reset(process.hProcess);
      CloseHandle(process.hThread);
    } else {
      ADD_FAILURE() << "talvok-cli.exe did not start, error " << GetLastError();
    }
  }
  ~Cli() { End(); }

  // Waits for the program to end: its exit status, or -1 if it did not end
  // in time. Either way it has ended then, so its pipes can be read to their
  // end.
  long Wait() {
    if (process_.get() == nullptr) return -1;
    if (WaitForSingleObject(process_.get(), static_cast<DWORD>(kDeadline / 1ms)) != WAIT_OBJECT_0) {
      End();
      return -1;
    }
    DWORD status = 0;
    GetExitCodeProcess(process_.get(), &status);
    return static_cast<long>(status);
  }

 private:
  void End() {
    if (process_.get() != nullptr && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.get(), 99);
      WaitForSingleObject(process_.get(), INFINITE);
    }
  }

  Handle process_;
};

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(console_.ready()) << "no console: AllocConsole error " << console_.error();
    // With UTF-8 as the console's code page, raw UTF-8 bytes would show
    // correctly too, and the test would prove nothing.
    ASSERT_NE(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
    ASSERT_NE(GetConsoleCP(), static_cast<UINT>(CP_UTF8));
    RecordProperty("console_code_page", static_cast<int>(GetConsoleOutputCP()));
  }

  Console console_;
};

// Where a standard stream of the program goes; kOutput, for standard error
// only, is where standard output goes (2>&1).
enum class To { kConsole, kFile, kPipe, kOutput };

// The program run on arguments (and a redirected input, if any): what the
// screen shows, and the bytes its redirected streams got.
struct StreamsRow {
  const char* what;
  std::vector<std::string> args;
  const char* input;  // bytes of a file as standard input, or nullptr for the console
  To out;
  To err;
  std::string screen;
  std::string out_bytes;  // when redirected
  std::string err_bytes;  // when redirected apart
  long status;
};

constexpr char kNotAnAmount[] =
    "talvok-cli: argument 1, character 3: a character other than a digit or a point\n";
// The answers to 1 2 x 3 and the message about x, in their order.
const std::string kInOrder =
    "壹元整\n贰元整\n"
    "talvok-cli: argument 3, character 1: a character other than a digit or a point\n"
    "\n叁元整\n";

// An unknown option whose character outside the BMP (U+1F600) straddles the
// 64th unit: shown whole, as its four bytes.
const std::string kLongOption = "-" + std::string(62, 'a') + "\xF0\x9F\x98\x80";
const std::string kLongOptionShown = "talvok-cli: unknown option '-" + std::string(62, 'a') +
                                     "\\xF0\\x9F\\x98\\x80' (put -- before an amount that "
                                     "starts with '-')\nTry 'talvok-cli --help'.\n";

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

const StreamsRow kStreamsRows[] = {
    // Written to the console: the characters, whatever its code page.
    {"an amount",
     {"1234.56"},
     nullptr,
     To::kConsole,
     To::kConsole,
     "壹仟贰佰叁拾肆元伍角陆分\n",
     "",
     "",
     0},
    {"several amounts, cleaned",
     {"--clean", "1,234.5", "0.07"},
     nullptr,
     To::kConsole,
     To::kConsole,
     "壹仟贰佰叁拾肆元伍角整\n零元零柒分\n",
     "",
     "",
     0},
    // 37 bytes an answer: the program's 4096-byte writes to the console end
    // inside a character, which must not be cut.
    {"answers longer than one write", std::vector<std::string>(150, "1234.56"), nullptr,
     To::kConsole, To::kConsole, Repeated("壹仟贰佰叁拾肆元伍角陆分\n", 150), "", "", 0},
    {"a refused amount: the message on the console",
     {"12a"},
     nullptr,
     To::kConsole,
     To::kConsole,
     kNotAnAmount,
     "",
     "",
     1},
    {"UTF-8 from a file shown on the console",
     {"--clean"},
     "1\xEF\xBC\x8C"
     "234\xEF\xBC\x8E"
     "5\r\n0.5\r\n",
     To::kConsole,
     To::kConsole,
     "壹仟贰佰叁拾肆元伍角整\n零元伍角整\n",
     "",
     "",
     0},

    // Redirected: UTF-8 bytes, as on every other system.
    {"output to a file",
     {"1234.56"},
     nullptr,
     To::kFile,
     To::kConsole,
     "",
     "壹仟贰佰叁拾肆元伍角陆分\n",
     "",
     0},
    {"output to a pipe",
     {"1234.56"},
     nullptr,
     To::kPipe,
     To::kConsole,
     "",
     "壹仟贰佰叁拾肆元伍角陆分\n",
     "",
     0},
    {"output to a file, the message on the console",
     {"12a", "5"},
     nullptr,
     To::kFile,
     To::kConsole,
     kNotAnAmount,
     "\n伍元整\n",
     "",
     1},
    {"the message to a pipe, output on the console",
     {"12a", "5"},
     nullptr,
     To::kConsole,
     To::kPipe,
     "\n伍元整\n",
     "",
     kNotAnAmount,
     1},
    {"an unknown option, a character outside the BMP at the 64th unit",
     {kLongOption},
     nullptr,
     To::kConsole,
     To::kPipe,
     "",
     "",
     kLongOptionShown,
     2},

    // Where both streams meet, a message comes after the answers before it,
    // just above the empty line of its amount.
    {"both streams on the console",
     {"1", "2", "x", "3"},
     nullptr,
     To::kConsole,
     To::kConsole,
     kInOrder,
     "",
     "",
     1},
    {"both streams into one pipe",
     {"1", "2", "x", "3"},
     nullptr,
     To::kPipe,
     To::kOutput,
     "",
     kInOrder,
     "",
     1},
    {"both streams into one file",
     {"1", "2", "x", "3"},
     nullptr,
     To::kFile,
     To::kOutput,
     "",
     kInOrder,
     "",
     1},
};

TEST_F(ConsoleTest, ArgumentsShowOnTheConsoleAndRedirectedStreamsGetUtf8) {
  for (const StreamsRow& row : kStreamsRows) {
    SCOPED_TRACE(row.what);
    // A clean screen for each row.
    const COORD origin{0, 0};
    CONSOLE_SCREEN_BUFFER_INFO info;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(console_.screen(), &info));
    DWORD done = 0;
    FillConsoleOutputCharacterW(console_.screen(), L' ',
                                static_cast<DWORD>(info.dwSize.X) * info.dwSize.Y, origin, &done);
    SetConsoleCursorPosition(console_.screen(), origin);

    std::vector<std::wstring> args;
    for (const std::string& arg : row.args) args.push_back(Wide(arg));
    TempFile input(row.input != nullptr ? row.input : "");
    TempFile out_file;
    TempFile err_file;
    Pipe out_pipe;
    Pipe err_pipe;
    const auto handle = [&](To to, TempFile& file, Pipe& pipe) {
      return to == To::kConsole ? console_.screen()
             : to == To::kFile  ? file.handle()
                                : pipe.handle();
    };
    const HANDLE out = handle(row.out, out_file, out_pipe);
    long status;
    {
      Cli cli(args, row.input != nullptr ? input.handle() : console_.input(), out,
              row.err == To::kOutput ? out : handle(row.err, err_file, err_pipe));
      out_pipe.CloseWritingEnd();
      err_pipe.CloseWritingEnd();
      status = cli.Wait();
    }
    EXPECT_EQ(status, row.status);
    // The screen is read once the program has ended: everything is written.
    EXPECT_EQ(console_.Text(), row.screen);
    if (row.out != To::kConsole) {
      EXPECT_EQ(row.out == To::kFile ? out_file.Contents() : out_pipe.Contents(), row.out_bytes);
    }
    if (row.err == To::kFile || row.err == To::kPipe) {
      EXPECT_EQ(row.err == To::kFile ? err_file.Contents() : err_pipe.Contents(), row.err_bytes);
    }
  }
}

// Amounts typed one line at a time, each answered before the next is typed,
// as a person would use it; Ctrl+Z at the start of a line ends the input.
TEST_F(ConsoleTest, TypedAmountsAreReadAsTyped) {
  Cli cli({L"--clean"}, console_.input(), console_.screen(), console_.screen());
  std::string expected;
  // Full-width punctuation from an input method, a plain amount, a refused
  // line: each echoed by the console, then answered.
  const struct {
    const wchar_t* typed;
    const char* shown;
  } lines[] = {
      {L"1，234．5", "1，234．5\n壹仟贰佰叁拾肆元伍角整\n"},
      {L"12", "12\n壹拾贰元整\n"},
      {L"12a", "12a\ntalvok-cli: line 3, character 3: a character other than a digit or a point\n"},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.shown);
    console_.Type(std::wstring(line.typed) + L"\r");
    expected += line.shown;
    ASSERT_TRUE(console_.WaitForText(expected)) << "the screen shows:\n" << console_.Text();
  }
  console_.Type(L"\x1A\r");
  EXPECT_EQ(cli.Wait(), 1) << "Ctrl+Z did not end the input";
  // The refused line's empty answer, then the console's echo of Ctrl+Z.
  EXPECT_EQ(console_.Text(), expected + "\n^Z\n");
}

// Typed at the console, answered into a pipe: read as typed, written as
// UTF-8.
TEST_F(ConsoleTest, TypedAmountsAnswerIntoAPipeAsUtf8) {
  Pipe out;
  Cli cli({L"--clean"}, console_.input(), out.handle(), console_.screen());
  out.CloseWritingEnd();
  console_.Type(L"1，234．5\r\x1A\r");
  EXPECT_EQ(cli.Wait(), 0);
  EXPECT_EQ(out.Contents(), "壹仟贰佰叁拾肆元伍角整\n");
  EXPECT_EQ(console_.Text(), "1，234．5\n^Z\n");
}

// Without line input the console hands on what has been typed so far, which
// can be the first half of a surrogate pair alone: that half waits for the
// second, and the input goes on.
TEST_F(ConsoleTest, WithoutLineInputACharacterOutsideTheBmpIsReadWhole) {
  DWORD mode = 0;
  ASSERT_TRUE(GetConsoleMode(console_.input(), &mode));
  ASSERT_TRUE(SetConsoleMode(console_.input(), mode & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)));
  Pipe out;
  Pipe err;
  Cli cli({}, console_.input(), out.handle(), err.handle());
  out.CloseWritingEnd();
  err.CloseWritingEnd();
  const auto taken = [&] {
    DWORD events = 0;
    return GetNumberOfConsoleInputEvents(console_.input(), &events) && events == 0;
  };
  // U+1F600 typed in two steps, each read by the program before the next.
  console_.Type(L"12");
  ASSERT_TRUE(WaitFor(taken)) << "the program did not read the digits";
  console_.Type(L"\xD83D");
  ASSERT_TRUE(WaitFor(taken)) << "the program did not read the first half";
  console_.Type(L"\xDE00\n3\n\x1A");
  EXPECT_EQ(cli.Wait(), 1);
  EXPECT_EQ(out.Contents(), "\n叁元整\n");
  EXPECT_EQ(err.Contents(),
            "talvok-cli: line 1, character 3: a character other than a digit or a point\n");
}

// Lines through a pipe whose writer then waits for their answers: the
// answers come before the input ends, also when a read fills talvok-cli's
// input block of 1 MiB exactly.
TEST_F(ConsoleTest, AnswersThroughAPipeComeBeforeTheInputEnds) {
  constexpr DWORD kBlock = 1 << 20;
  for (const std::size_t lines : {std::size_t{1}, std::size_t{kBlock / 2}}) {
    SCOPED_TRACE(std::to_string(lines) + " lines");
    // All of it waits in the pipe before the program starts, so that its
    // first read takes it all.
    Pipe in(Pipe::For::kInput, kBlock);
    in.Write(Repeated("1\n", static_cast<int>(lines)));
    Pipe out(Pipe::For::kOutput, 8 * kBlock);
    Cli cli({}, in.handle(), out.handle(), console_.screen());
    out.CloseWritingEnd();
    const std::string answer = "壹元整\n";
    EXPECT_TRUE(out.WaitForBytes(lines * answer.size()))
        << "the answers were held back until the input ended";
    in.CloseWritingEnd();
    EXPECT_EQ(cli.Wait(), 0);
    EXPECT_EQ(out.Contents(), Repeated(answer, static_cast<int>(lines)));
  }
}

}  // namespace
