// talvok-cli under load and faults, through the real program: lines far
// larger than the memory it may use, answers that must come before input
// ends, output that cannot be written, input cut by a read error.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Every wait ends early on success; the deadline only bounds a failure.
constexpr auto kDeadline = 60s;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One run of talvok-cli with pipes or a terminal on its standard streams.
class Child {
 public:
  enum class Input { kPipe, kTerminal };
  enum class Output { kPipe, kFile, kDevFull, kClosedPipe, kTerminal };

  struct Options {
    std::vector<std::string> args;
    Input input = Input::kPipe;
    Output output = Output::kPipe;
    rlim_t memory_limit = 0;  // address space, 0 for none
    bool ignore_sigpipe = false;
    // Standard error goes where standard output goes, as with 2>&1.
    bool errors_with_output = false;
    // An input pipe of this size (0: the system's default), holding these
    // bytes before the program starts, so that its first read takes them all.
    int pipe_size = 0;
    std::string waiting_input = {};
  };

  Child(const Options& options, const std::string& dir) : err_path_(dir + "/err") {
    out_path_ = dir + "/out";
    int in_pipe[2] = {-1, -1};
    int out_pipe[2] = {-1, -1};
    int slave = -1;
    if (options.input == Input::kPipe) {
      EXPECT_EQ(pipe(in_pipe), 0);
      if (options.pipe_size != 0) {
        EXPECT_GE(fcntl(in_pipe[1], F_SETPIPE_SZ, options.pipe_size), options.pipe_size);
      }
      input_ = in_pipe[1];
      // Written at once: it must fit, or the write would wait for a reader.
      const int room = fcntl(in_pipe[1], F_GETPIPE_SZ);
      EXPECT_LE(options.waiting_input.size(), static_cast<std::size_t>(room));
      if (options.waiting_input.size() <= static_cast<std::size_t>(room)) {
        EXPECT_TRUE(Write(options.waiting_input));
      }
    } else {
      // A terminal in raw mode, so that what is typed reaches the program
      // at once, line or not.
      in_pipe[1] = posix_openpt(O_RDWR | O_NOCTTY);
      EXPECT_GE(in_pipe[1], 0);
      EXPECT_EQ(grantpt(in_pipe[1]), 0);
      EXPECT_EQ(unlockpt(in_pipe[1]), 0);
      slave = open(ptsname(in_pipe[1]), O_RDWR | O_NOCTTY);
      EXPECT_GE(slave, 0);
      termios raw{};
      tcgetattr(slave, &raw);
      cfmakeraw(&raw);
      tcsetattr(slave, TCSANOW, &raw);
      in_pipe[0] = slave;
    }
    if (options.output == Output::kPipe || options.output == Output::kClosedPipe) {
      EXPECT_EQ(pipe(out_pipe), 0);
      // A reader gone before the program starts: closed before the fork, or
      // the program's first write could still find it open.
      if (options.output == Output::kClosedPipe) {
        close(out_pipe[0]);
        out_pipe[0] = -1;
      }
    } else if (options.output == Output::kTerminal) {
      // Raw, so that the bytes come back as written.
      out_pipe[0] = posix_openpt(O_RDWR | O_NOCTTY);
      EXPECT_GE(out_pipe[0], 0);
      EXPECT_EQ(grantpt(out_pipe[0]), 0);
      EXPECT_EQ(unlockpt(out_pipe[0]), 0);
      out_pipe[1] = open(ptsname(out_pipe[0]), O_RDWR | O_NOCTTY);
      EXPECT_GE(out_pipe[1], 0);
      termios raw{};
      tcgetattr(out_pipe[1], &raw);
      cfmakeraw(&raw);
      tcsetattr(out_pipe[1], TCSANOW, &raw);
    }
    std::vector<std::string> args = options.args;
    std::string program = TALVOK_CLI_PATH;
    std::vector<char*> argv{program.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_ = fork();
    if (pid_ == 0) {
      int out_fd = -1;
      switch (options.output) {
        case Output::kPipe:
        case Output::kClosedPipe:
        case Output::kTerminal:
          out_fd = out_pipe[1];
          break;
        case Output::kFile:
          out_fd = open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
          break;
        case Output::kDevFull:
          out_fd = open("/dev/full", O_WRONLY);
          break;
      }
      const int err_fd = options.errors_with_output
                             ? dup(out_fd)
                             : open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out_fd < 0 || err_fd < 0 || dup2(in_pipe[0], 0) < 0 || dup2(out_fd, 1) < 0 ||
          dup2(err_fd, 2) < 0) {
        _exit(126);
      }
      for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], out_fd, err_fd}) {
        if (fd > 2) close(fd);
      }
      if (options.memory_limit != 0) {
        const rlimit limit{options.memory_limit, options.memory_limit};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
      }
      signal(SIGPIPE, options.ignore_sigpipe ? SIG_IGN : SIG_DFL);
      execv(argv[0], argv.data());
      _exit(127);
    }
    input_ = in_pipe[1];
    close(in_pipe[0]);
    if (out_pipe[1] >= 0) close(out_pipe[1]);
    output_ = out_pipe[0];
  }

  ~Child() {
    CloseInput();
    if (output_ >= 0) close(output_);
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::remove(err_path_.c_str());
    std::remove(out_path_.c_str());
  }

  // Writes all of `bytes`; false once the program no longer reads.
  bool Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = write(input_, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  void CloseInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
  }

  // Reads standard output until it has `size` bytes or ends; false at the
  // deadline.
  bool ReadOutput(std::size_t size) {
    const auto end = Clock::now() + kDeadline;
    while (out_.size() < size) {
      pollfd p{output_, POLLIN, 0};
      if (poll(&p, 1, 100) < 0 && errno != EINTR) return false;
      if (p.revents != 0) {
        char buffer[4096];
        const ssize_t n = read(output_, buffer, sizeof buffer);
        if (n <= 0) return false;
        out_.append(buffer, static_cast<std::size_t>(n));
      }
      if (Clock::now() > end) return false;
    }
    return true;
  }

  // How many bytes the program has read so far, as the kernel counts them.
  long long BytesRead() const {
    std::ifstream io("/proc/" + std::to_string(pid_) + "/io");
    std::string key;
    long long value = -1;
    while (io >> key >> value) {
      if (key == "rchar:") return value;
    }
    return -1;
  }

  // Waits until the program has read `count` more bytes than `before`.
  bool WaitBytesRead(long long before, long long count) {
    const auto end = Clock::now() + kDeadline;
    while (BytesRead() < before + count) {
      if (Clock::now() > end) return false;
      std::this_thread::sleep_for(10ms);
    }
    return true;
  }

  // Waits until the program sleeps in a read of its standard input. A
  // terminal that hangs up then wakes that read with EIO; a read begun after
  // the hang-up sees the end of input instead. The call's number is the
  // host's under an emulator, so the descriptor and the sleep tell.
  bool WaitBlockedReadingInput() {
    const auto end = Clock::now() + kDeadline;
    const std::string proc = "/proc/" + std::to_string(pid_);
    for (;;) {
      std::ifstream stat(proc + "/stat");
      std::string field;
      // pid, (name), state: the program's name has no spaces.
      stat >> field >> field >> field;
      std::ifstream syscall(proc + "/syscall");
      std::string number, descriptor;
      syscall >> number >> descriptor;
      if (field == "S" && number != "running" && descriptor == "0x0") return true;
      if (Clock::now() > end) return false;
      std::this_thread::sleep_for(10ms);
    }
  }

  // Waits for the program to end; -1 at the deadline. Keeps reading its
  // output meanwhile, so that a full pipe never holds it up.
  int Wait() {
    const auto end = Clock::now() + kDeadline;
    for (;;) {
      int status = 0;
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        exited_ = true;
        if (output_ >= 0) ReadOutput(SIZE_MAX);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (Clock::now() > end) return -1;
      if (output_ >= 0) {
        pollfd p{output_, POLLIN, 0};
        if (poll(&p, 1, 10) > 0) {
          char buffer[65536];
          const ssize_t n = read(output_, buffer, sizeof buffer);
          if (n > 0) out_.append(buffer, static_cast<std::size_t>(n));
        }
      } else {
        std::this_thread::sleep_for(10ms);
      }
    }
  }

  const std::string& out() const { return out_; }
  std::string out_file() const { return ReadFile(out_path_); }
  std::string err() const { return ReadFile(err_path_); }

 private:
  std::string err_path_;
  std::string out_path_;
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  bool exited_ = false;
  std::string out_;
};

class CliFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test writes into pipes the program may close.
    previous_ = signal(SIGPIPE, SIG_IGN);
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/talvok-cli-faults.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    rmdir(dir_.c_str());
    signal(SIGPIPE, previous_);
  }

  // Writes `count` copies of `block` to the program while it reads.
  static bool WriteRepeated(Child& child, const std::string& block, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      if (!child.Write(block)) return false;
    }
    return true;
  }

  std::string dir_;
  void (*previous_)(int) = SIG_DFL;
};

// A line far longer than the memory the program may use is judged on the
// fly, with the same answer, message and status as a short one, and the
// lines around it are answered.
TEST_F(CliFaultsTest, ALineLargerThanMemoryIsJudgedInConstantMemory) {
#ifdef TALVOK_SANITIZE
  GTEST_SKIP() << "the sanitizers need far more address space than the limit";
#endif
  const std::size_t kMiB = 1 << 20;
  const std::string digits(kMiB, '7');
  const std::string commas(kMiB, ',');
  const std::string spaces(kMiB, ' ');
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string before;
    const std::string* repeated;
    std::string after;
    std::string out;
    std::string err;
    int status;
  };
  const Case cases[] = {
      {"digits",
       {},
       "1\n2\n3\n4\n5\n",
       &digits,
       "\n6\n",
       "壹元整\n贰元整\n叁元整\n肆元整\n伍元整\n\n陆元整\n",
       "talvok-cli: line 6, character 13: more than 12 digits before the point\n",
       1},
      {"invalid UTF-8 at its end",
       {},
       "",
       &digits,
       "\xFF\n",
       "\n",
       "talvok-cli: line 1, byte 209715201: not valid UTF-8\n",
       1},
      {"spaces cleaned away", {"--clean"}, "1", &spaces, "2\r\n", "壹拾贰元整\n", "", 0},
      // Whether the commas go is known only at the end of the line.
      {"commas that separate no thousands",
       {"--clean"},
       "1",
       &commas,
       "2\r\n",
       "\n",
       "talvok-cli: line 1, character 2: a character other than a digit or a point\n",
       1},
      {"uppercase among spaces",
       {"--reverse"},
       "壹元整\n",
       &spaces,
       "壹拾元整" + spaces + "\n贰元整",
       "1\n10\n2\n",
       "",
       0},
      {"a pair with spaces",
       {"--check"},
       "1\t",
       &spaces,
       "壹元整\n2\t贰元整 x\n",
       "ok\ninvalid: uppercase, character 5: text after the end of the amount\n",
       "",
       1},
      {"spaces before a bad character",
       {"--clean"},
       "1",
       &spaces,
       "2x",
       "\n",
       // Counted as written: 1, 200 MiB of spaces, 2, x.
       "talvok-cli: line 1, character 209715203: a character other than a digit or a point\n",
       1},
  };
  for (const auto& c : cases) {
    Child child({c.args, Child::Input::kPipe, Child::Output::kPipe, 64 * kMiB}, dir_);
    // 200 MiB through a program that may map no more than 64 MiB.
    ASSERT_TRUE(child.Write(c.before)) << c.name;
    ASSERT_TRUE(WriteRepeated(child, *c.repeated, 200)) << c.name;
    ASSERT_TRUE(child.Write(c.after)) << c.name;
    child.CloseInput();
    EXPECT_EQ(child.Wait(), c.status) << c.name;
    EXPECT_EQ(child.out(), c.out) << c.name;
    EXPECT_EQ(child.err(), c.err) << c.name;
  }
}

// Each answer comes as soon as its line has been read, not when the input
// ends or a block fills.
TEST_F(CliFaultsTest, AnswersComeAsTheirLinesArrive) {
  Child child({{}, Child::Input::kPipe, Child::Output::kPipe}, dir_);
  ASSERT_TRUE(child.Write("12\n"));
  ASSERT_TRUE(child.ReadOutput(std::string("壹拾贰元整\n").size())) << "no answer for line 1";
  EXPECT_EQ(child.out(), "壹拾贰元整\n");
  ASSERT_TRUE(child.Write("1.234\n34\n"));
  ASSERT_TRUE(child.ReadOutput(std::string("壹拾贰元整\n\n叁拾肆元整\n").size()))
      << "no answers for lines 2 and 3";
  // The message about line 2 went out before its answer.
  EXPECT_EQ(child.err(), "talvok-cli: line 2, character 5: more than 2 digits after the point\n");
  child.CloseInput();
  EXPECT_EQ(child.Wait(), 1);
  EXPECT_EQ(child.out(), "壹拾贰元整\n\n叁拾肆元整\n");
}

// A read from a pipe can fill the input block exactly (a pipe enlarged to
// the block's size, and full) and be the last before the writer waits for
// its answers: they come all the same, before the input ends.
TEST_F(CliFaultsTest, AnswersComeWhenAReadFillsTheBlock) {
  constexpr int kBlock = 1 << 20;  // talvok-cli's input block
  constexpr std::size_t kLines = kBlock / 2;
  std::string lines;
  for (std::size_t i = 0; i < kLines; ++i) lines += "1\n";
  Child::Options options;
  options.pipe_size = kBlock;
  options.waiting_input = lines;
  Child child(options, dir_);
  const std::string answer = "壹元整\n";
  EXPECT_TRUE(child.ReadOutput(kLines * answer.size()))
      << child.out().size() / answer.size() << " of " << kLines
      << " answers came before the input ended";
  child.CloseInput();
  EXPECT_EQ(child.Wait(), 0);
  EXPECT_EQ(child.out().size(), kLines * answer.size());
}

// Where both streams reach one pipe, file or terminal (2>&1), each message
// comes after the answers to the lines before it, though answers are
// written in big blocks.
TEST_F(CliFaultsTest, MessagesKeepTheirPlaceAmongTheAnswersInOneStream) {
  const std::string expected =
      "壹元整\n贰元整\n"
      "talvok-cli: line 3, character 1: a character other than a digit or a point\n"
      "\n叁元整\n";
  const struct {
    const char* name;
    Child::Output output;
  } cases[] = {
      {"a pipe", Child::Output::kPipe},
      {"a file", Child::Output::kFile},
      {"a terminal", Child::Output::kTerminal},
  };
  for (const auto& c : cases) {
    Child::Options options;
    options.output = c.output;
    options.errors_with_output = true;
    options.waiting_input = "1\n2\nx\n3\n";  // taken in one read
    Child child(options, dir_);
    child.CloseInput();
    EXPECT_EQ(child.Wait(), 1) << c.name;
    EXPECT_EQ(c.output == Child::Output::kFile ? child.out_file() : child.out(), expected)
        << c.name;
  }
}

// Output that cannot be written stops the program at once, with the
// system's reason and status 2, however much input is still coming.
TEST_F(CliFaultsTest, AWriteFailureStopsTheReading) {
  struct Case {
    const char* name;
    Child::Output output;
    std::string err;
  };
  const Case cases[] = {
      {"a full disk", Child::Output::kDevFull,
       "talvok-cli: cannot write standard output: No space left on device\n"},
      {"a reader that went away", Child::Output::kClosedPipe,
       "talvok-cli: cannot write standard output: Broken pipe\n"},
  };
  const std::string lines = [] {
    std::string block;
    for (int i = 0; i < 4096; ++i) block += "12\n";
    return block;
  }();
  for (const auto& c : cases) {
    Child child({{}, Child::Input::kPipe, c.output, 0, /*ignore_sigpipe=*/true}, dir_);
    // Endless input: the program must stop reading it by itself.
    const auto end = Clock::now() + kDeadline;
    while (child.Write(lines) && Clock::now() < end) {
    }
    EXPECT_EQ(child.Wait(), 2) << c.name;
    EXPECT_EQ(child.err(), c.err) << c.name;
  }
}

// A reader that went away ends the program as it ends every other filter:
// by SIGPIPE, without a word (status 141 in a shell). Where SIGPIPE is
// ignored, the failed write says so (above).
TEST_F(CliFaultsTest, AClosedPipeEndsTheProgramBySigpipe) {
  Child child({{"1"}, Child::Input::kPipe, Child::Output::kClosedPipe}, dir_);
  EXPECT_EQ(child.Wait(), 128 + SIGPIPE);
  EXPECT_EQ(child.err(), "");
}

// A read error (the terminal hung up) drops the line it cut, says so, and
// ends in status 2; the lines before it keep their answers.
TEST_F(CliFaultsTest, ALineCutByAReadErrorIsDroppedAndSaid) {
  Child child({{}, Child::Input::kTerminal, Child::Output::kPipe}, dir_);
  ASSERT_TRUE(child.Write("12\n"));
  ASSERT_TRUE(child.ReadOutput(std::string("壹拾贰元整\n").size()));
  const long long before = child.BytesRead();
  ASSERT_GE(before, 3);
  ASSERT_TRUE(child.Write("345"));
  ASSERT_TRUE(child.WaitBytesRead(before, 3)) << "the program did not read the typed digits";
  ASSERT_TRUE(child.WaitBlockedReadingInput()) << "the program does not wait for more input";
  child.CloseInput();  // the terminal hangs up
  EXPECT_EQ(child.Wait(), 2);
  EXPECT_EQ(child.out(), "壹拾贰元整\n");
  EXPECT_EQ(child.err(),
            "talvok-cli: line 2 was cut short by a read error: not converted\n"
            "talvok-cli: cannot read standard input: Input/output error\n");
}

}  // namespace
