// The talvok-cli contract, checked by running the real program.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Starts the built talvok-cli as a child process and checks its output, messages and exit status
// against literal expectations. A test hands arguments and input to Run, which passes them through
// three files in the folder made by SetUp and returns a Result; Lines then splits the output for
// comparison. The files are overwritten by the next Run, but a Result holds copies, so several can
// be compared in one test. In these expectations status 0 means that everything was accepted, 1
// that some entry was refused or did not match, and 2 a usage error.
struct Result {
  std::string out;
  std::string err;
  int exit_code = -1;
};

// Opens in binary mode so that the bytes arrive unchanged, CR included. A file that cannot be
// opened reads as an empty string, with no failure reported here.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs talvok-cli with `args` and `input` on standard input, in files of a
// private folder, and collects what it wrote and its exit status.
class CliTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the six X characters inside the string itself, so the pattern has to be a
  // writable buffer and is copied to dir_ only once the folder exists. An empty TMPDIR counts as
  // unset and falls back to /tmp.
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/talvok-cli-test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }

  // rmdir removes only an empty folder, so the three files go first. A file that was not created
  // makes std::remove fail, which is ignored.
  void TearDown() override {
    for (const char* name : {"/in", "/out", "/err"}) std::remove((dir_ + name).c_str());
    rmdir(dir_.c_str());
  }

  // Files, unlike pipes, have no small buffer that fills up: the child can write any amount while
  // the parent just waits, and the parent reads the results after the child has ended. With an
  // empty `input` the child still gets a real, empty standard input and not the terminal.
  Result Run(const std::vector<std::string>& args, const std::string& input = "") {
    const std::string in = dir_ + "/in", out = dir_ + "/out", err = dir_ + "/err";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file. The child therefore finds the whole input when it opens it.
    std::ofstream(in, std::ios::binary) << input;
    std::vector<char*> argv;
    std::string program = TALVOK_CLI_PATH;
    argv.push_back(program.data());
    // execv wants pointers to mutable characters, so the arguments are copied first. The pointers
    // in argv point into `program` and `copies`; neither may change or go out of scope before
    // execv, and adding to `copies` after the loop could leave them dangling.
    std::vector<std::string> copies = args;
    for (auto& a : copies) argv.push_back(a.data());
    // execv finds the end of the list by this null pointer.
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
      // The position in the array is the descriptor it will replace: 0 standard input, 1 standard
      // output, 2 standard error. O_TRUNC clears what an earlier Run in the same test left behind,
      // so a shorter output does not keep an old tail.
      const int fds[3] = {open(in.c_str(), O_RDONLY),
                          open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                          open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
      for (int i = 0; i < 3; ++i) {
        // 126 marks a redirection that failed and 127, below, a program that could not be started.
        // The tests expect 0, 1 or 2, so either one shows up as a failed comparison.
        if (fds[i] < 0 || dup2(fds[i], i) < 0) _exit(126);
      }
      execv(argv[0], argv.data());
      // Reached only if execv fails, since on success it does not return. _exit skips the exit
      // handlers and stream flushing of the test process, which the child inherited and would
      // otherwise run a second time.
      _exit(127);
    }
    Result result;
    int status = 0;
    // ADD_FAILURE is used because the fatal ASSERT macros need a function that returns void. The
    // returned Result still has exit_code -1, which matches no expected status.
    if (pid < 0 || waitpid(pid, &status, 0) != pid) {
      ADD_FAILURE() << "cannot run " << program;
      return result;
    }
    // A child ended by a signal has no exit status of its own, so it gets 128 plus the signal
    // number, as in a shell: signal 11 gives 139. A crash can thus not pass for one of the
    // expected statuses.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadFile(out);
    result.err = ReadFile(err);
    return result;
  }

  // Path of this test's private folder, without a trailing slash; the file names are appended with
  // their own slash.
  std::string dir_;
};

// Splits at LF and makes a missing final LF visible: "a\nb" gives {"a", "b<no LF>"}, while
// "a\nb\n" gives {"a", "b"}. Empty text gives no lines and "\n" gives one empty line, so the tests
// can tell no output from an empty answer. A CR would stay in the line and fail the comparison.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1) {
    lines.push_back(text.substr(start, lf - start));
  }
  if (start != text.size()) lines.push_back(text.substr(start) + "<no LF>");
  return lines;
}

using LineList = std::vector<std::string>;

TEST_F(CliTest, ArgumentsAreConvertedInOrder) {
  // The last amount falls into groups of four digits, 1020, 3040 and 5060, which become the parts
  // before 亿, 万 and 元, each with its inner 零. The empty argument gives an empty line without a
  // message and leaves the exit status at 0.
  const Result r = Run({"1234.56", "0", "", "12.", ".5", "102030405060"});
  EXPECT_EQ(Lines(r.out), (LineList{"壹仟贰佰叁拾肆元伍角陆分", "零元整", "", "壹拾贰元整",
                                    "零元伍角整", "壹仟零贰拾亿叁仟零肆拾万伍仟零陆拾元整"}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
}

TEST_F(CliTest, StandardInputLineByLine) {
  struct Case {
    const char* name;
    std::string input;
    LineList lines;
  };
  // The first two cases keep no input apart from one empty line: nothing comes out for the former,
  // one LF for the latter. Since Lines marks a missing LF, the case without a final LF also shows
  // that the program ends its last answer with one.
  const Case cases[] = {
      {"nothing", "", {}},
      {"one empty line", "\n", {""}},
      {"LF", "1\n10\n", {"壹元整", "壹拾元整"}},
      {"CRLF", "1\r\n10\r\n", {"壹元整", "壹拾元整"}},
      {"last line without LF", "1\n0.01", {"壹元整", "零元零壹分"}},
      {"empty lines between", "1\n\n\r\n2\n", {"壹元整", "", "", "贰元整"}},
      // A byte-order mark (files saved on Windows) starts the input only.
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "1\r\n10\r\n",
       {"壹元整", "壹拾元整"}},
      {"byte-order mark alone", "\xEF\xBB\xBF", {}},
  };
  for (const auto& c : cases) {
    const Result r = Run({}, c.input);
    EXPECT_EQ(Lines(r.out), c.lines) << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_EQ(r.exit_code, 0) << c.name;
  }
}

// An invalid amount keeps its place as an empty line; the message names the
// line or argument and the rule it broke.
TEST_F(CliTest, InvalidAmountsGiveAnEmptyLineAndAMessage) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    LineList lines;
    std::string err;
  };
  // Positions count from 1 and name the first character that breaks a rule. In 1234567890123 that
  // is the thirteenth digit; in 1.234 the third decimal, character 5. Leading zeros count as
  // digits, so 0000000000001 is refused as well. In "12\r\r\n" the last CR belongs to the line
  // end, and the CR before it is character 3 of the amount.
  const Case cases[] = {
      {{},
       "1\n1234567890123\n2\n",
       {"壹元整", "", "贰元整"},
       "talvok-cli: line 2, character 13: more than 12 digits before the point\n"},
      {{},
       "0000000000001",
       {""},
       "talvok-cli: line 1, character 13: more than 12 digits before the point\n"},
      {{},
       "1.234\n",
       {""},
       "talvok-cli: line 1, character 5: more than 2 digits after the point\n"},
      {{}, "1.2.3\n", {""}, "talvok-cli: line 1, character 4: a second point\n"},
      {{},
       "1,000\n1 000\n",
       {"", ""},
       "talvok-cli: line 1, character 2: a character other than a digit or a point\n"
       "talvok-cli: line 2, character 2: a character other than a digit or a point\n"},
      // A CR not followed by LF belongs to the amount.
      {{},
       "1\n12\r",
       {"壹元整", ""},
       "talvok-cli: line 2, character 3: a character other than a digit or a point\n"},
      {{},
       "12\r\r\n",
       {""},
       "talvok-cli: line 1, character 3: a character other than a digit or a point\n"},
      // Full-width digits are never an amount, whatever their encoding.
      {{},
       "１２\n",
       {""},
       "talvok-cli: line 1, character 1: a character other than a digit or a point\n"},
      {{"5", "¥12", "-"},
       "",
       {"伍元整", "", ""},
       "talvok-cli: argument 2, character 1: a character other than a digit or a point\n"
       "talvok-cli: argument 3, character 1: a character other than a digit or a point\n"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args, c.input);
    EXPECT_EQ(Lines(r.out), c.lines) << "input: " << c.input;
    EXPECT_EQ(r.err, c.err) << "input: " << c.input;
    // One refused entry is enough for status 1, even where the others in the same run are
    // converted.
    EXPECT_EQ(r.exit_code, 1) << "input: " << c.input;
  }
}

// Short ASCII lines take a quicker path than the rest: lines on both sides
// of the longest amount, a non-ASCII line among them, and uppercase texts
// short and long.
TEST_F(CliTest, LinesOfEveryKindSideBySide) {
  // The longest amount has 12 digits, a point and 2 decimals, 15 characters. The second line is
  // also 15 characters long but has 13 digits before the point, so length alone does not decide.
  // In 100000000001 the groups are 1000, 0000 and 0001, and the empty middle group leaves a single
  // 零.
  const Result r = Run({},
                       "123456789012.34\n1234567890123.4\n1.5\n壹\n12345678901234567\n"
                       "999999999999.99\n0000000000000\n.\n100000000001\n");
  EXPECT_EQ(Lines(r.out),
            (LineList{"壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰元叁角肆分", "", "壹元伍角整",
                      "", "", "玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分", "", "",
                      "壹仟亿零壹元整"}));
  EXPECT_EQ(r.err,
            "talvok-cli: line 2, character 13: more than 12 digits before the point\n"
            "talvok-cli: line 4, character 1: a character other than a digit or a point\n"
            "talvok-cli: line 5, character 13: more than 12 digits before the point\n"
            "talvok-cli: line 7, character 13: more than 12 digits before the point\n"
            "talvok-cli: line 8, character 1: no digit in the amount\n");
  EXPECT_EQ(r.exit_code, 1);
}

// An amount needs a digit: a lone point is refused when converting and in a
// pair; the empty amount keeps its empty line.
TEST_F(CliTest, ALonePointIsNoAmount) {
  // The leading "--" is not counted, so the lone point is argument 1. The empty argument after it
  // also gives an empty line but no message, which is why one message stands against two empty
  // lines.
  const Result r = Run({"--", ".", "", ".5", "12."});
  EXPECT_EQ(Lines(r.out), (LineList{"", "", "零元伍角整", "壹拾贰元整"}));
  EXPECT_EQ(r.err, "talvok-cli: argument 1, character 1: no digit in the amount\n");
  EXPECT_EQ(r.exit_code, 1);
  // With --clean the currency sign is set aside, yet the point of "¥." is still reported as
  // character 2, its place in the text as written.
  const Result pairs = Run({"--check", "--clean"}, ".\t零元整\n¥.\t零元整\n.5\t伍角\n");
  EXPECT_EQ(Lines(pairs.out),
            (LineList{"invalid: amount, character 1: no digit in the amount",
                      "invalid: amount, character 2: no digit in the amount", "ok"}));
}

TEST_F(CliTest, InputThatIsNotUtf8IsRefusedLineByLine) {
  // The three bad lines are an overlong encoding of the digit 1, an encoded surrogate, and a
  // three-byte character cut short by the LF. Each is named by the byte where the bad sequence
  // starts. The cut character must not swallow the LF after it, or the line with 3 would be lost.
  const Result r = Run({}, "1\n\xC0\xB1\n2\xED\xA0\x80\n\xE5\xA3\n3\n");
  EXPECT_EQ(Lines(r.out), (LineList{"壹元整", "", "", "", "叁元整"}));
  EXPECT_EQ(r.err,
            "talvok-cli: line 2, byte 1: not valid UTF-8\n"
            "talvok-cli: line 3, byte 2: not valid UTF-8\n"
            "talvok-cli: line 4, byte 1: not valid UTF-8\n");
  EXPECT_EQ(r.exit_code, 1);

  // The byte FF occurs nowhere in valid UTF-8. Arguments get the same check as lines, with the
  // byte counted within the argument.
  const Result arg = Run({"7", "1\xFF"});
  EXPECT_EQ(Lines(arg.out), (LineList{"柒元整", ""}));
  EXPECT_EQ(arg.err, "talvok-cli: argument 2, byte 2: not valid UTF-8\n");
  EXPECT_EQ(arg.exit_code, 1);
}

TEST_F(CliTest, CleanTidiesPastedAmountsFirst) {
  // Covers a comma, a space, the full-width point and comma, and a line end that came along with
  // the paste.
  const Result r = Run({"--clean", "1,234.5", "12 345．6", "1，000", "12\r\n"});
  EXPECT_EQ(Lines(r.out), (LineList{"壹仟贰佰叁拾肆元伍角整", "壹万贰仟叁佰肆拾伍元陆角整",
                                    "壹仟元整", "壹拾贰元整"}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);

  // The character named is counted in the line as written, not as tidied.
  const Result in = Run({"--clean"}, "1,234,567.89\r\n12\r\n\t5\n１，２３４．５\n 1,2x4\n");
  EXPECT_EQ(Lines(in.out),
            (LineList{"壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分", "壹拾贰元整", "", "", ""}));
  EXPECT_EQ(in.err,
            "talvok-cli: line 3, character 1: a character other than a digit or a point\n"
            "talvok-cli: line 4, character 1: a character other than a digit or a point\n"
            "talvok-cli: line 5, character 3: a character other than a digit or a point\n");
  EXPECT_EQ(in.exit_code, 1);
}

// A comma goes only where it separates thousands: any other may be a decimal
// comma, and taking it away would make the amount 10 or 100 times larger.
// One currency sign in front goes.
TEST_F(CliTest, CleanTakesCommasOnlyBetweenThousands) {
  struct Case {
    const char* amount;
    const char* out;  // the answer line, or the message's reason after "character N: "
    int character;    // 0: converted
  };
  // One misplaced comma spoils the grouping of the whole amount, and the first comma is the one
  // named: "1,234.5,6" fails at character 2, not 8. In 1,234,567,890,123 the commas are in order
  // and go, but the thirteenth digit is refused; with four commas before it, it stands at
  // character 17.
  const Case cases[] = {
      {"1,234", "壹仟贰佰叁拾肆元整", 0},
      {"1,234,567.89", "壹佰贰拾叁万肆仟伍佰陆拾柒元捌角玖分", 0},
      {"12，345", "壹万贰仟叁佰肆拾伍元整", 0},
      {"¥1,234.50", "壹仟贰佰叁拾肆元伍角整", 0},
      {"￥1,234.50\r\n", "壹仟贰佰叁拾肆元伍角整", 0},
      {" ¥ 12 345.6", "壹万贰仟叁佰肆拾伍元陆角整", 0},
      {"1234,50", "a character other than a digit or a point", 5},
      {"1234,5", "a character other than a digit or a point", 5},
      {"0,5", "a character other than a digit or a point", 2},
      {"12,34", "a character other than a digit or a point", 3},
      {"1,2,3.4,5", "a character other than a digit or a point", 2},
      {"1,234,5", "a character other than a digit or a point", 2},
      {"1,2345", "a character other than a digit or a point", 2},
      {"1,234.5,6", "a character other than a digit or a point", 2},
      {"12\n,", "a character other than a digit or a point", 3},
      {"¥¥12", "a character other than a digit or a point", 1},
      {"12¥", "a character other than a digit or a point", 3},
      {"-1,234.50", "a character other than a digit or a point", 1},
      {"(1,234.50)", "a character other than a digit or a point", 1},
      {"1,234,567,890,123", "more than 12 digits before the point", 17},
  };
  for (const Case& c : cases) {
    // The "--" keeps "-1,234.50" from being taken as an option, so that it reaches the amount
    // rules.
    const Result r = Run({"--clean", "--", c.amount});
    if (c.character == 0) {
      EXPECT_EQ(r.out, std::string(c.out) + "\n") << c.amount;
      EXPECT_EQ(r.err, "") << c.amount;
      EXPECT_EQ(r.exit_code, 0) << c.amount;
    } else {
      EXPECT_EQ(r.out, "\n") << c.amount;
      EXPECT_EQ(r.err, "talvok-cli: argument 1, character " + std::to_string(c.character) + ": " +
                           c.out + "\n")
          << c.amount;
      EXPECT_EQ(r.exit_code, 1) << c.amount;
    }
  }
}

TEST_F(CliTest, HelpGoesToStandardOutput) {
  const Result r = Run({"--help"});
  // rfind with start position 0 can match only at the start of the text, so this checks the first
  // line and leaves the rest of the help free to change.
  EXPECT_EQ(r.out.rfind("Usage: talvok-cli [--clean] [--] [AMOUNT...]\n", 0), 0u) << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
  // Help wins over amounts and other options before it, and reads no input.
  EXPECT_EQ(Run({"--clean", "--help", "12"}, "1\n").out, r.out);
}

// Bytes that are not printable never reach the terminal as they are.
TEST_F(CliTest, UnknownOptionIsShownWithoutControlBytes) {
  // The backslash is escaped too, as \x5C, so an escape in the message cannot be confused with a
  // backslash the user typed. The printable characters between the control bytes stay as they are.
  const Result r = Run({"-\xff\x1b[31mRED\\", "12"});
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "talvok-cli: unknown option '-\\xFF\\x1B[31mRED\\x5C' (put -- before an amount that "
            "starts with '-')\nTry 'talvok-cli --help'.\n");
  EXPECT_EQ(r.exit_code, 2);
}

TEST_F(CliTest, UnknownOptionIsAUsageError) {
  // A lone "-" and a negative number count as options here, and option names are case-sensitive.
  // The valid amount 12 that follows is not converted: a usage error leaves standard output empty.
  for (const std::string option : {"-x", "--verbose", "-5", "-", "--Clean"}) {
    const Result r = Run({option, "12"});
    EXPECT_EQ(r.out, "") << option;
    EXPECT_NE(r.err.find("unknown option '" + option + "'"), std::string::npos)
        << option << ": " << r.err;
    EXPECT_EQ(r.exit_code, 2) << option;
  }
}

// After -- (or after the first amount) everything is an amount.
TEST_F(CliTest, DoubleDashEndsTheOptions) {
  // Argument numbers start after the "--". The later "--clean" is refused as an amount and does
  // not switch tidying on.
  const Result r = Run({"--", "-5", "--clean", "5"});
  EXPECT_EQ(Lines(r.out), (LineList{"", "", "伍元整"}));
  EXPECT_EQ(r.err,
            "talvok-cli: argument 1, character 1: a character other than a digit or a point\n"
            "talvok-cli: argument 2, character 1: a character other than a digit or a point\n");
  EXPECT_EQ(r.exit_code, 1);

  const Result after_amount = Run({"5", "-5"});
  EXPECT_EQ(Lines(after_amount.out), (LineList{"伍元整", ""}));
  EXPECT_EQ(after_amount.exit_code, 1);

  EXPECT_EQ(Run({"--clean", "--", "1,234"}).out, "壹仟贰佰叁拾肆元整\n");
  // With -- and no amount, standard input is read.
  EXPECT_EQ(Run({"--"}, "3").out, "叁元整\n");
}

// Far more input than one read: lines and CRLF pairs cut by the reads, and a
// line longer than a read.
TEST_F(CliTest, LargeInput) {
  std::string input;
  // A pair of these lines is 10 + 9 = 19 bytes long, so reads of a power-of-two size do not keep
  // cutting it at the same place. 100001000 has the groups 1, 0000 and 1000 and so needs a 零 after
  // 亿.
  for (int i = 0; i < 200000; ++i) input += i % 2 ? "1234.56\r\n" : "100001000\n";
  // A line of just over one megabyte, nearly all spaces. It becomes the amount 12 because --clean
  // is on.
  input += std::string(1 << 20, ' ') + "12\n";
  input += "0.05";
  const Result r = Run({"--clean"}, input);
  const LineList lines = Lines(r.out);
  // 200000 short lines, the long one and the last one without LF. A fatal check, since the code
  // below indexes into the list.
  ASSERT_EQ(lines.size(), 200002u);
  for (int i = 0; i < 200000; ++i) {
    // ASSERT stops at the first wrong line; a shift by one line would otherwise report a failure
    // for nearly every one of them.
    ASSERT_EQ(lines[i], i % 2 ? "壹仟贰佰叁拾肆元伍角陆分" : "壹亿零壹仟元整") << "line " << i + 1;
  }
  EXPECT_EQ(lines[200000], "壹拾贰元整");
  EXPECT_EQ(lines[200001], "零元零伍分");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
}

// ---- --date ---------------------------------------------------------------------

TEST_F(CliTest, DateWritesTheRulesUppercase) {
  // The expected texts put 零 before months 1, 2 and 10, before days 1 to 9, and before days 10, 20
  // and 30. Month 3 has none, and 11 to 19 start with 壹拾. So 2026-10-20 becomes 零壹拾月零贰拾日, while
  // 2026-12-17 becomes 壹拾贰月壹拾柒日. The year is written digit by digit.
  const Result r = Run({"--date", "2026-01-15", "2026-10-20", "2026/12/17", "2026.3.5", "20240229",
                        "2026年11月30日"});
  EXPECT_EQ(Lines(r.out), (LineList{"贰零贰陆年零壹月壹拾伍日", "贰零贰陆年零壹拾月零贰拾日",
                                    "贰零贰陆年壹拾贰月壹拾柒日", "贰零贰陆年叁月零伍日",
                                    "贰零贰肆年零贰月贰拾玖日", "贰零贰陆年壹拾壹月零叁拾日"}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);

  // Lines of standard input, spaces around them set aside; refusals keep
  // their line and name the character as written.
  const Result in = Run({"--date"}, "2026-01-15\r\n  2026-02-29\n2026-13-01\n\n2026-1-5 x\n1.5\n");
  EXPECT_EQ(Lines(in.out), (LineList{"贰零贰陆年零壹月壹拾伍日", "", "", "", "", ""}));
  EXPECT_EQ(in.err,
            "talvok-cli: line 2, character 11: 2026 has no 29 February\n"
            "talvok-cli: line 3, character 6: a year has 12 months\n"
            "talvok-cli: line 4, character 1: no date\n"
            "talvok-cli: line 5, character 10: text after the end of the date\n"
            "talvok-cli: line 6, character 2: the year has four digits\n");
  EXPECT_EQ(in.exit_code, 1);

  // A long line is judged from its start.
  const Result long_line = Run({"--date"}, "2026-01-15" + std::string(100000, ' ') + "x\n");
  EXPECT_EQ(long_line.err,
            "talvok-cli: line 1, character 100011: text after the end of the date\n");
  EXPECT_EQ(long_line.exit_code, 1);
}

TEST_F(CliTest, DateReverseReadsUppercaseDatesBack) {
  const Result r =
      Run({"--date", "--reverse", "--", "贰零贰陆年零壹月壹拾伍日", "貳零貳陸年壹月拾伍日",
           "贰零贰陆年零柒月零伍日", "贰零贰陆年零贰月贰拾玖日", "二〇二六年一月十五日"});
  EXPECT_EQ(Lines(r.out), (LineList{"2026-01-15", "2026-01-15", "2026-07-05", "", ""}));
  EXPECT_EQ(r.err,
            "talvok-cli: argument 4, character 9: 2026 has no 29 February\n"
            "talvok-cli: argument 5, character 1: the everyday numeral 二 instead of a financial "
            "one\n");
  EXPECT_EQ(r.exit_code, 1);

  const Result strict =
      Run({"--date", "--reverse", "--strict"},
          "贰零贰陆年零壹月壹拾伍日\n贰零贰陆年壹月壹拾伍日\n贰零贰陆年叁月拾伍日\n");
  EXPECT_EQ(Lines(strict.out), (LineList{"2026-01-15", "", ""}));
  EXPECT_EQ(
      strict.err,
      "talvok-cli: line 2, character 6: 壹月 without 零: it can be altered into 壹拾壹月\n"
      "talvok-cli: line 3, character 8: 拾伍日 without 壹: it can be altered into 贰拾伍日\n");
  EXPECT_EQ(strict.exit_code, 1);
}

TEST_F(CliTest, DateCheckComparesEachWrittenPair) {
  // One pair per line, the date before the tab and the uppercase after it. Positions in the
  // answers count within their own half; the missing 日 is named at character 12, one past the last
  // character written.
  const std::string pairs =
      "2026-01-15\t贰零贰陆年零壹月壹拾伍日\n"
      "2026-01-15\t贰零贰陆年零壹月壹拾陆日\n"
      "2026-01-15\t贰零贰陆年壹月壹拾伍日\n"
      "2026-02-29\t贰零贰陆年零贰月贰拾玖日\n"
      "2026-01-15\t贰零贰陆年零壹月壹拾伍\n"
      "2026-01-15\n"
      "\t贰零贰陆年零壹月壹拾伍日\n"
      "\n";
  const Result r = Run({"--date", "--check"}, pairs);
  EXPECT_EQ(Lines(r.out),
            (LineList{"ok", "mismatch: uppercase reads 2026-01-16, date is 2026-01-15", "ok",
                      "invalid: date, character 9: 2026 has no 29 February",
                      "invalid: uppercase, character 12: 日 missing after the day",
                      "invalid: no tab between the date and the uppercase",
                      "invalid: date: no date", "invalid: the line is empty"}));
  // Verdicts are answers and go to standard output, even "invalid"; standard error stays empty.
  // The exit status still tells whether every pair was ok.
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 1);

  const Result strict =
      Run({"--date", "--check", "--strict"}, pairs.substr(0, pairs.find("2026-02")));
  EXPECT_EQ(Lines(strict.out),
            (LineList{"ok", "mismatch: uppercase reads 2026-01-16, date is 2026-01-15",
                      "invalid: uppercase, character 6: 壹月 without 零: it can be altered into "
                      "壹拾壹月"}));
  EXPECT_EQ(strict.exit_code, 1);

  const Result all_ok = Run({"--date", "--check"}, "20261020\t贰零贰陆年零壹拾月零贰拾日\n");
  EXPECT_EQ(Lines(all_ok.out), (LineList{"ok"}));
  EXPECT_EQ(all_ok.exit_code, 0);
}

TEST_F(CliTest, DateModesThatDoNotGoTogetherAreUsageErrors) {
  // --strict needs --reverse or --check beside it, --clean does not apply to dates, --check takes
  // its pairs from standard input and not from arguments, and --reverse and --check exclude each
  // other.
  const std::vector<std::string> wrong[] = {{"--date", "--strict", "2026-01-15"},
                                            {"--date", "--clean", "2026-01-15"},
                                            {"--date", "--check", "2026-01-15"},
                                            {"--date", "--reverse", "--check"}};
  for (const auto& args : wrong) {
    const Result r = Run(args);
    EXPECT_EQ(r.out, "") << args[1];
    EXPECT_NE(r.err.find("Try 'talvok-cli --help'."), std::string::npos) << r.err;
    EXPECT_EQ(r.exit_code, 2) << args[1];
  }
}

}  // namespace

// ---- --reverse ------------------------------------------------------------------

TEST_F(CliTest, ReverseReadsUppercaseBackIntoDigits) {
  // The answer is the shortest writing of the amount, 1.5 and not 1.50. Accepted on the way in are
  // 人民币 with a colon, 圆 for 元, a 零 before 角, and ordinary or full-width spaces around the text.
  const Result r = Run({"--reverse", "壹仟贰佰叁拾肆元伍角陆分", "壹元伍角整", "零元零伍分",
                        "壹拾万元整", "零元整", "人民币：壹仟陆佰捌拾圆零叁角贰分", "  壹元整　"});
  EXPECT_EQ(Lines(r.out), (LineList{"1234.56", "1.5", "0.05", "100000", "0", "1680.32", "1"}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);

  // Standard input, line by line, as for conversion.
  const Result in = Run({"--reverse"}, "壹拾万零柒仟元伍角叁分\r\n叁佰贰拾伍元零肆分\n");
  EXPECT_EQ(Lines(in.out), (LineList{"107000.53", "325.04"}));
  EXPECT_EQ(in.exit_code, 0);
}

// A refused text keeps its place as an empty line; the message names the
// line or argument, the character (counted in the line, spaces included)
// and the rule.
TEST_F(CliTest, ReverseRefusesTextsOutsideTheRules) {
  const Result r = Run({"--reverse"},
                       "拾万元整\n壹仟玖元整\n 一元整\n壹元\n壹元伍角陆分整\n壹仟元整\n"
                       "人民币 壹元整\n\n\xFF\n");
  EXPECT_EQ(Lines(r.out), (LineList{"", "", "", "", "", "1000", "", "", ""}));
  EXPECT_EQ(r.err,
            "talvok-cli: line 1, character 1: a unit without its digit\n"
            "talvok-cli: line 2, character 3: 零 missing where the rules require one\n"
            "talvok-cli: line 3, character 2: the everyday numeral 一 instead of a financial one\n"
            "talvok-cli: line 4, character 3: 整 missing after 元\n"
            "talvok-cli: line 5, character 7: 整 after 分\n"
            "talvok-cli: line 7, character 4: a gap between 人民币 and the amount\n"
            "talvok-cli: line 8, character 1: no amount\n"
            "talvok-cli: line 9, byte 1: not valid UTF-8\n");
  EXPECT_EQ(r.exit_code, 1);
}

// Traditional forms, alone or mixed with simplified ones, and amounts under
// one yuan written from 角 or 分 are read as the rules accept them.
TEST_F(CliTest, ReverseReadsTraditionalFormsAndAmountsUnderOneYuan) {
  // The last text is refused although 伍分 alone is accepted: with no yuan written, nothing calls
  // for a 零 in front.
  const Result r =
      Run({"--reverse", "貳元整", "陸元整", "壹億元整", "壹萬元整", "壹圓整", "參元整",
           "壹仟贰佰參拾肆元伍角陸分", "伍角整", "伍角伍分", "伍分", "人民币伍角整", "零伍分"});
  EXPECT_EQ(Lines(r.out), (LineList{"2", "6", "100000000", "10000", "1", "3", "1234.56", "0.5",
                                    "0.55", "0.05", "0.5", ""}));
  EXPECT_EQ(r.err, "talvok-cli: argument 12, character 1: 零 where none belongs\n");
  EXPECT_EQ(r.exit_code, 1);
}

// Each reason names what the writer wrote, where it stands.
TEST_F(CliTest, ReverseNamesWhatIsWritten) {
  // 壹元整 is 3 characters long, so 200 spaces put the x at character 204. The spaces are skipped,
  // and the message names the text after them.
  const std::string spaces(200, ' ');
  const Result r = Run({"--reverse"}, "壹元伍角伍分正\n另元整\n壹元伍毛\n壹元整 x\n壹元整" +
                                          spaces + "x\n壹亿零万壹仟元整\n壹元零角伍分\n");
  EXPECT_EQ(Lines(r.out), (LineList{"", "", "", "", "", "", ""}));
  EXPECT_EQ(r.err,
            "talvok-cli: line 1, character 7: 正 after 分\n"
            "talvok-cli: line 2, character 1: the everyday numeral 另 instead of a financial one\n"
            "talvok-cli: line 3, character 4: the everyday numeral 毛 instead of a financial one\n"
            "talvok-cli: line 4, character 5: text after the end of the amount\n"
            "talvok-cli: line 5, character 204: text after the end of the amount\n"
            "talvok-cli: line 6, character 4: 万 after a section of zeros\n"
            "talvok-cli: line 7, character 4: 角 is not written when it is 0\n");
  EXPECT_EQ(r.exit_code, 1);
}

TEST_F(CliTest, StrictAcceptsOnlyWhatTalvokWrites) {
  // The refused spellings are of kinds that other tests here read without --strict. Each is named
  // at the first place where it departs from the default writing: 圆 is character 7 and the added 零
  // character 8. For 伍角整 that is character 1, because the default starts with 零元.
  const Result r =
      Run({"--reverse", "--strict", "壹仟陆佰捌拾元叁角贰分", "壹仟陆佰捌拾圆叁角贰分",
           "壹仟陆佰捌拾元零叁角贰分", "壹元伍角", "壹仟陸佰捌拾元叁角贰分", "伍角整"});
  EXPECT_EQ(Lines(r.out), (LineList{"1680.32", "", "", "", "", ""}));
  EXPECT_EQ(r.err,
            "talvok-cli: argument 2, character 7: 圆 where 元 is written\n"
            "talvok-cli: argument 3, character 8: 零 added here\n"
            "talvok-cli: argument 4, character 5: 整 left out after 角\n"
            "talvok-cli: argument 5, character 3: 陸 where 陆 is written\n"
            "talvok-cli: argument 6, character 1: 零元 left out\n");
  EXPECT_EQ(r.exit_code, 1);
}

// ---- --check --------------------------------------------------------------------

TEST_F(CliTest, CheckComparesEachWrittenPair) {
  // Values are compared, not spellings: 0012.50 matches 壹拾贰元伍角. A mismatch shows both amounts with
  // two decimals, so 1234.50 lines up with 1234.56. An empty amount, allowed in conversion, is
  // invalid here because there is nothing to compare.
  const Result r = Run({"--check"},
                       "1234.56\t壹仟贰佰叁拾肆元伍角陆分\n"
                       "1234.56\t壹仟贰佰叁拾肆元伍角整\n"
                       "1680.32\t人民币：壹仟陆佰捌拾元零叁角贰分\r\n"
                       "1,000\t壹仟元整\n"
                       "12\t壹拾贰元\n"
                       "12\n"
                       "\t零元整\n"
                       "0012.50\t壹拾贰元伍角\n"
                       "\n"
                       "2\t贰元整 x\n"
                       "0.5\t伍角整\n"
                       "1000.5\t壹仟圓伍角\n");
  EXPECT_EQ(
      Lines(r.out),
      (LineList{"ok", "mismatch: uppercase reads 1234.50, amount is 1234.56", "ok",
                "invalid: amount, character 2: a character other than a digit or a point",
                "invalid: uppercase, character 5: 整 missing after 元",
                "invalid: no tab between the amount and the uppercase",
                "invalid: amount: no amount", "ok", "invalid: the line is empty",
                "invalid: uppercase, character 5: text after the end of the amount", "ok", "ok"}));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 1);

  const Result all_ok = Run({"--check", "--clean"}, "1,000\t壹仟元整\n 2．5\t贰元伍角整\n");
  EXPECT_EQ(Lines(all_ok.out), (LineList{"ok", "ok"}));
  EXPECT_EQ(all_ok.exit_code, 0);

  // Tidied, the amount is 12x4; the x is character 5 of what was written.
  const Result clean = Run({"--check", "--clean"}, " 1 2x4\t壹元整\n");
  EXPECT_EQ(Lines(clean.out),
            (LineList{"invalid: amount, character 5: a character other than a digit or a point"}));
  // The uppercase reads 123450, exactly what would be left if the comma were simply dropped. An
  // "ok" here would confirm an amount 100 times too large.
  const Result comma = Run({"--check", "--clean"}, "1234,50\t壹拾贰万叁仟肆佰伍拾元整\n");
  EXPECT_EQ(Lines(comma.out),
            (LineList{"invalid: amount, character 5: a character other than a digit or a point"}));
  EXPECT_EQ(clean.exit_code, 1);

  const Result strict = Run({"--check", "--strict"}, "1\t壹圆整\n");
  EXPECT_EQ(Lines(strict.out),
            (LineList{"invalid: uppercase, character 2: 圆 where 元 is written"}));
  EXPECT_EQ(strict.exit_code, 1);
}

// ---- How amounts are written ------------------------------------------------------

TEST_F(CliTest, WritingOptionsChangeOnlyWhatTheyName) {
  struct Case {
    std::vector<std::string> flags;
    const char* out;
  };
  // The two amounts are chosen for their endings: the first ends in 分 and so has no 整 for --zheng
  // to change, the second does. --traditional turns 贰, 叁, 陆 and 万 into 貳, 參, 陸 and 萬 but leaves 元;
  // 圓 appears only together with --yuan-round. --negative alone changes nothing for amounts
  // without a sign.
  const Case cases[] = {
      {{}, "壹仟贰佰叁拾肆元伍角陆分\n贰万陆仟元整\n"},
      {{"--renminbi"}, "人民币壹仟贰佰叁拾肆元伍角陆分\n人民币贰万陆仟元整\n"},
      {{"--yuan-round"}, "壹仟贰佰叁拾肆圆伍角陆分\n贰万陆仟圆整\n"},
      {{"--zheng"}, "壹仟贰佰叁拾肆元伍角陆分\n贰万陆仟元正\n"},
      {{"--traditional"}, "壹仟貳佰參拾肆元伍角陸分\n貳萬陸仟元整\n"},
      {{"--negative"}, "壹仟贰佰叁拾肆元伍角陆分\n贰万陆仟元整\n"},
      {{"--traditional", "--renminbi", "--zheng", "--yuan-round"},
       "人民幣壹仟貳佰參拾肆圓伍角陸分\n人民幣貳萬陸仟圓正\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.flags;
    args.insert(args.end(), {"1234.56", "26000"});
    const Result r = Run(args);
    EXPECT_EQ(r.out, c.out) << args[0];
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.exit_code, 0);
    // Standard input, and the general path of a line that needs tidying.
    std::vector<std::string> clean = c.flags;
    clean.push_back("--clean");
    // The same amounts must give the same text by every route: as arguments, as plain lines, and
    // as lines with a space, a comma or a currency sign to tidy.
    EXPECT_EQ(Run(c.flags, "1234.56\n26000\r\n").out, c.out);
    EXPECT_EQ(Run(clean, "1 234.56\n¥26,000\n").out, c.out);
  }
}

// A '-' is taken only with --negative (and, as an argument, after --);
// zero has no sign; what breaks a rule is named where it stands.
TEST_F(CliTest, NegativeAmountsOnRequest) {
  // 人民币 stands before 负. The sign counts as a character but not as a digit, so the thirteenth
  // digit of -1234567890123 is character 14. In "--1" the first dash is the sign and the second is
  // refused.
  const Result r = Run({"--negative", "--renminbi", "--", "-1234.5", "-0.00", "-0.01", "7", "-",
                        "--1", "-1234567890123", "-123456789012.345"});
  EXPECT_EQ(Lines(r.out), (LineList{"人民币负壹仟贰佰叁拾肆元伍角整", "人民币零元整",
                                    "人民币负零元零壹分", "人民币柒元整", "", "", "", ""}));
  EXPECT_EQ(r.err,
            "talvok-cli: argument 5, character 1: a minus sign without an amount\n"
            "talvok-cli: argument 6, character 2: a character other than a digit or a point\n"
            "talvok-cli: argument 7, character 14: more than 12 digits before the point\n"
            "talvok-cli: argument 8, character 17: more than 2 digits after the point\n");
  EXPECT_EQ(r.exit_code, 1);

  const Result lines = Run({"--negative", "--traditional"}, "-26000\n-999999999999.99\n");
  EXPECT_EQ(
      Lines(lines.out),
      (LineList{"負貳萬陸仟元整", "負玖仟玖佰玖拾玖億玖仟玖佰玖拾玖萬玖仟玖佰玖拾玖元玖角玖分"}));
  EXPECT_EQ(lines.exit_code, 0);

  // --clean tidies what follows the sign as it tidies any paste.
  const Result clean = Run({"--negative", "--clean"}, "-1,234.5\n-¥1,234.5\n - 12\n¥-5\n-12,5\n");
  EXPECT_EQ(Lines(clean.out), (LineList{"负壹仟贰佰叁拾肆元伍角整", "负壹仟贰佰叁拾肆元伍角整",
                                        "负壹拾贰元整", "", ""}));
  EXPECT_EQ(clean.err,
            "talvok-cli: line 4, character 2: a character other than a digit or a point\n"
            "talvok-cli: line 5, character 4: a character other than a digit or a point\n");
  // --negative is absent here: it governs writing, and --check reads signed amounts without it.
  const Result pairs = Run({"--check", "--clean"}, "-1,234.50\t负壹仟贰佰叁拾肆元伍角整\n");
  EXPECT_EQ(Lines(pairs.out), (LineList{"ok"}));

  // Without the option a '-' is refused, as always.
  const Result refused = Run({"--renminbi"}, "-5\n");
  EXPECT_EQ(Lines(refused.out), (LineList{""}));
  EXPECT_EQ(refused.err,
            "talvok-cli: line 1, character 1: a character other than a digit or a point\n");
  EXPECT_EQ(refused.exit_code, 1);
}

// What the options write, --reverse reads back and --check accepts; --strict
// names what differs from the default writing.
TEST_F(CliTest, ReverseAndCheckReadEveryWriting) {
  // 100200030000 has the groups 1002, 0003 and 0000, which gives a 零 inside the first and another
  // before 叁万. The last amount, -0, comes out without 负 and is therefore read back as 0, not -0.
  const std::string amounts = "-1234.56\n-0.5\n100200030000\n-0\n";
  const Result written =
      Run({"--negative", "--renminbi", "--traditional", "--zheng", "--yuan-round"}, amounts);
  EXPECT_EQ(Lines(written.out), (LineList{"人民幣負壹仟貳佰參拾肆圓伍角陸分", "人民幣負零圓伍角正",
                                          "人民幣壹仟零貳億零參萬圓正", "人民幣零圓正"}));
  const Result reverse = Run({"--reverse"}, written.out);
  EXPECT_EQ(Lines(reverse.out), (LineList{"-1234.56", "-0.5", "100200030000", "0"}));
  EXPECT_EQ(reverse.exit_code, 0);

  // The first pair takes its uppercase from the output above, so it carries all five options at
  // once. The next three show that the sign is part of the value: a 负 on one side only is a
  // mismatch, not an error. -0 equals zero.
  const Result check = Run({"--check"}, "-1234.56\t" + Lines(written.out)[0] + "\n" +
                                            "-1.5\t负壹元伍角整\n"
                                            "1.5\t负壹元伍角整\n"
                                            "-1.5\t壹元伍角整\n"
                                            "-0\t零元整\n"
                                            "--1\t壹元整\n");
  EXPECT_EQ(Lines(check.out),
            (LineList{"ok", "ok", "mismatch: uppercase reads -1.50, amount is 1.50",
                      "mismatch: uppercase reads 1.50, amount is -1.50", "ok",
                      "invalid: amount, character 2: a character other than a digit or a point"}));
  EXPECT_EQ(check.exit_code, 1);

  // The default writing has neither 人民币 nor 负, so --strict refuses even correct negative amounts.
  // With both in front, the first character is the one named.
  const Result strict = Run(
      {"--reverse", "--strict", "负壹元整", "壹元正", "人民币负壹元整", "负零元整", "壹元负整"});
  EXPECT_EQ(Lines(strict.out), (LineList{"", "", "", "", ""}));
  EXPECT_EQ(strict.err,
            "talvok-cli: argument 1, character 1: 负 before the amount\n"
            "talvok-cli: argument 2, character 3: 正 where 整 is written\n"
            "talvok-cli: argument 3, character 1: 人民币 before the amount\n"
            "talvok-cli: argument 4, character 1: 负 before the amount\n"
            "talvok-cli: argument 5, character 3: a word out of place\n");
  // Without --strict the reason differs: 负 itself is allowed, but zero has no sign.
  const Result zero = Run({"--reverse", "负零元整"});
  EXPECT_EQ(zero.err, "talvok-cli: argument 1, character 1: 负 before a zero amount\n");
  EXPECT_EQ(zero.exit_code, 1);
}

TEST_F(CliTest, WritingOptionsGoOnlyWithConverting) {
  // The pairs put the writing option before and after the mode, since the refusal must not depend
  // on the order.
  const std::vector<std::string> wrong[] = {{"--negative", "--reverse"},
                                            {"--check", "--renminbi"},
                                            {"--date", "--traditional"},
                                            {"--reverse", "--strict", "--zheng"},
                                            {"--yuan-round", "--check"}};
  for (const auto& args : wrong) {
    const Result r = Run(args, "");
    EXPECT_EQ(r.out, "") << args[0] << " " << args[1];
    EXPECT_NE(r.err.find("only when converting amounts"), std::string::npos) << r.err;
    EXPECT_EQ(r.exit_code, 2) << args[0] << " " << args[1];
  }
  // Each of the five options refused above must also be listed in the help.
  const Result help = Run({"--help"});
  for (const char* flag :
       {"--renminbi", "--yuan-round", "--zheng", "--traditional", "--negative"}) {
    EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
  }
}

TEST_F(CliTest, ModesThatDoNotGoTogetherAreUsageErrors) {
  // --check reads pairs from standard input, so an amount as an argument is refused. --strict
  // qualifies how uppercase is read and means nothing when digits are converted.
  const std::vector<std::string> wrong[] = {
      {"--reverse", "--check"}, {"--reverse", "--clean"}, {"--strict", "1"}, {"--check", "1"}};
  for (const auto& args : wrong) {
    const Result r = Run(args);
    EXPECT_EQ(r.out, "") << args[0] << " " << args[1];
    EXPECT_NE(r.err.find("Try 'talvok-cli --help'."), std::string::npos) << r.err;
    EXPECT_EQ(r.exit_code, 2) << args[0] << " " << args[1];
  }
}
