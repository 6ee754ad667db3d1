// talvok-cli: converts amounts given as arguments or as lines of standard
// input into Chinese financial uppercase, one UTF-8 output line per amount;
// reads uppercase amounts back (--reverse) and checks written pairs
// (--check); with --date, does all three for cheque dates.

#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "cli/amount_lines.h"
#include "cli/date_lines.h"
#include "cli/line_stream.h"
#include "cli/pair_lines.h"
#include "cli/std_streams.h"
#include "cli/upper_lines.h"
#include "core/amount_scan.h"
#include "core/upper_conversion.h"
#include "core/utf8.h"

namespace {

using talvok::cli::OutputBuffer;

constexpr char kUsage[] =
    "Usage: talvok-cli [--clean] [--] [AMOUNT...]\n"
    "       talvok-cli --reverse [--strict] [--] [TEXT...]\n"
    "       talvok-cli --check [--clean] [--strict]\n"
    "       talvok-cli --date [--reverse | --check] [--strict] [--] [DATE...]\n"
    "       talvok-cli --help\n"
    "\n"
    "Converts amounts written with digits (1234.56) into Chinese financial\n"
    "uppercase, printed in UTF-8, one line per amount. Without AMOUNT arguments\n"
    "the amounts are read from standard input, one per line (LF or CRLF), and\n"
    "each answer is written as soon as its line has been read.\n"
    "\n"
    "An amount has only the digits 0-9 and at most one point, at most 12 digits\n"
    "before the point and 2 after it, and at least one digit (12. and .5 are\n"
    "amounts, a lone . is not); the empty amount gives an empty line.\n"
    "An invalid amount also gives an empty line, and a message on standard\n"
    "error naming it (argument N, or line N of the input) and its fault.\n"
    "\n"
    "  --clean    tidy each amount as Paste-and-copy tidies a pasted one: remove\n"
    "             spaces, make full-width full stops ASCII, cut trailing line\n"
    "             breaks, remove one currency sign (¥ or ￥) in front, and\n"
    "             remove commas (, or ，) only where they separate thousands\n"
    "             (1-3 digits, then groups of exactly 3, before the point);\n"
    "             so ¥1,234.5 is accepted and 1234,5 is refused at its comma\n"
    "  --reverse  read uppercase amounts back into digits: 壹元伍角整 gives 1.5;\n"
    "             a text not written by the rules for amounts on bills and\n"
    "             vouchers gives an empty line and a message naming the rule\n"
    "  --check    check written pairs: each line of standard input is\n"
    "             AMOUNT<TAB>UPPERCASE; prints ok, mismatch: (both readings)\n"
    "             or invalid: (the side and the rule broken) for each line\n"
    "  --strict   with --reverse or --check: accept only the uppercase exactly\n"
    "             as Talvok writes it by default, not the variants the rules\n"
    "             allow (圆 for 元, 正 for 整, 人民币, 负, an optional 零 ...)\n"
    "  --date     cheque dates (出票日期) instead of amounts, written as the\n"
    "             rule for bills asks: the year digit by digit; 零 before months\n"
    "             1, 2 and 10; 零 before days 1-9, 10, 20 and 30; 壹 before 拾 in\n"
    "             days 11-19: 2026-01-15 gives 贰零贰陆年零壹月壹拾伍日, 2026-10-20\n"
    "             贰零贰陆年零壹拾月零贰拾日. A DATE is 2026-12-17, 2026/12/17,\n"
    "             2026.12.17 (month and day with or without a leading 0),\n"
    "             20261217 or 2026年12月17日; a date the calendar has not, such\n"
    "             as 2026-02-29, is refused with its reason. With --reverse,\n"
    "             uppercase dates are read back as YYYY-MM-DD, accepting what a\n"
    "             bank takes (贰 or 貳, 零 or 壹 left out: 壹月, 拾伍日; 零 added:\n"
    "             零柒月); with --check, each line is DATE<TAB>UPPERCASE; --strict\n"
    "             accepts only the rule's writing and names what differs and why\n"
    "             (壹月 without 零: it can be altered into 壹拾壹月)\n"
    "  --help     show this text and exit\n"
    "  --         end of options; an amount that starts with '-' must follow it\n"
    "\n"
    "How amounts are written, for converting only (each off by default, any\n"
    "together, before --):\n"
    "  --renminbi     人民币 before the amount: 人民币壹元整\n"
    "  --yuan-round   圆 for 元: 壹圆整\n"
    "  --zheng        正 for 整: 壹元正\n"
    "  --traditional  the traditional characters: 貳 參 陸 萬 億 圓 負 人民幣\n"
    "  --negative     an amount may start with '-' (an argument: after --),\n"
    "                 written with 负 in front (after 人民币): -1.5 gives\n"
    "                 负壹元伍角整; zero has no sign: -0 gives 零元整\n"
    "--reverse and --check read every one of these writings back (负 as '-',\n"
    "-1.5), and --check takes a '-' before the amount of a pair.\n"
    "\n"
    "Exit status: 0 when every amount was valid (every pair ok), 1 when some\n"
    "was not, 2 for a usage error or when the input or output failed.\n";
// The usage text spells out the limits.
static_assert(talvok::kMaxIntegerDigits == 12 && talvok::kMaxFractionDigits == 2,
              "update the usage text");

constexpr int kExitValid = 0;
constexpr int kExitInvalid = 1;
constexpr int kExitTrouble = 2;

// Big blocks, so that a large input costs few system calls, taken once at
// the start: nothing is allocated after it, whatever the input. (Not static
// arrays: on Windows the linker would store their zeros in the executable.)
constexpr std::size_t kInputBlock = (std::size_t{1} << 20) + talvok::cli::kLinePadding;
constexpr std::size_t kOutputBlock = std::size_t{1} << 20;
constexpr std::size_t kMessageBlock = std::size_t{1} << 16;
char* input_block = nullptr;

// An argument as it may be shown: printable ASCII as it is, every other byte
// as \xNN, so that no control sequence reaches the terminal.
void AppendPrintable(OutputBuffer& to, std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && b != '\\') {
      to.Append(std::string_view(&c, 1));
    } else {
      const char escaped[4] = {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
      to.Append(std::string_view(escaped, 4));
    }
  }
}

// Arguments arrive as UTF-16 on Windows (wmain) and as bytes elsewhere.
#ifdef _WIN32
using Char = wchar_t;
bool Is(const wchar_t* arg, const char* option) {
  for (; *option != '\0'; ++arg, ++option) {
    if (*arg != static_cast<wchar_t>(*option)) return false;
  }
  return *arg == L'\0';
}
std::u16string_view Units(const wchar_t* arg) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wchar_t");
  return std::u16string_view(reinterpret_cast<const char16_t*>(arg));
}
// Encoded whole, so that no character is cut in two.
void AppendArgument(OutputBuffer& to, const wchar_t* arg) {
  const std::u16string_view units = Units(arg);
  std::string bytes(talvok::kMaxUtf8PerUnit * units.size(), '\0');
  bytes.resize(talvok::EncodeUtf8(units, bytes.data()));
  AppendPrintable(to, bytes);
}
template <class Lines>
void Answer(Lines& lines, const wchar_t* arg) {
  lines.Argument(Units(arg));
}
#else
using Char = char;
bool Is(const char* arg, const char* option) { return std::strcmp(arg, option) == 0; }
void AppendArgument(OutputBuffer& to, const char* arg) { AppendPrintable(to, arg); }
template <class Lines>
void Answer(Lines& lines, const char* arg) {
  lines.Argument(arg);
}
#endif

// Answers the arguments from `first` on, or else the lines of standard input.
template <class Lines>
int AnswerAll(Lines& lines, int first, int argc, Char** argv, OutputBuffer& messages) {
  if (first < argc) {
    for (int i = first; i < argc && !lines.Stopped(); ++i) Answer(lines, argv[i]);
  } else {
    talvok::cli::ByteSource& input = talvok::cli::StandardInput();
    if (lines.ReadAll(input, input_block, kInputBlock) == talvok::cli::ReadEnd::kReadError) {
      talvok::cli::Message(messages) << "cannot read standard input: " << input.error();
      return kExitTrouble;
    }
  }
  return lines.any_refused() ? kExitInvalid : kExitValid;
}

int UsageError(OutputBuffer& messages, std::string_view what) {
  talvok::cli::Message(messages) << what << "\nTry 'talvok-cli --help'.";
  return kExitTrouble;
}

int Run(int argc, Char** argv, OutputBuffer& out, OutputBuffer& messages) {
  bool clean = false;
  bool reverse = false;
  bool check = false;
  bool strict = false;
  bool date = false;
  talvok::WriteOptions write = 0;
  int first = 1;
  for (; first < argc; ++first) {
    const Char* arg = argv[first];
    if (arg[0] != '-') break;
    if (Is(arg, "--")) {
      ++first;
      break;
    }
    if (Is(arg, "--help")) {
      out.Append(kUsage);
      return kExitValid;
    }
    bool* const flag = Is(arg, "--clean")     ? &clean
                       : Is(arg, "--reverse") ? &reverse
                       : Is(arg, "--check")   ? &check
                       : Is(arg, "--strict")  ? &strict
                       : Is(arg, "--date")    ? &date
                                              : nullptr;
    if (flag != nullptr) {
      *flag = true;
      continue;
    }
    const talvok::WriteOptions option = Is(arg, "--renminbi")      ? talvok::kWriteRenminbi
                                        : Is(arg, "--yuan-round")  ? talvok::kWriteYuanRound
                                        : Is(arg, "--zheng")       ? talvok::kWriteZhengUpright
                                        : Is(arg, "--traditional") ? talvok::kWriteTraditional
                                        : Is(arg, "--negative")    ? talvok::kWriteNegative
                                                                   : 0;
    if (option != 0) {
      write |= option;
      continue;
    }
    messages.Append("talvok-cli: unknown option '");
    AppendArgument(messages, arg);
    messages.Append(
        "' (put -- before an amount that starts with '-')\n"
        "Try 'talvok-cli --help'.\n");
    return kExitTrouble;
  }
  if (reverse && check) return UsageError(messages, "--reverse and --check exclude each other");
  if (reverse && clean) {
    return UsageError(messages, "--clean tidies amounts, not uppercase texts: not with --reverse");
  }
  if (strict && !reverse && !check) {
    return UsageError(messages, "--strict goes with --reverse or --check");
  }
  if (write != 0 && (reverse || check || date)) {
    return UsageError(messages,
                      "--renminbi, --yuan-round, --zheng, --traditional and --negative choose how\n"
                      "amounts are written: only when converting amounts");
  }
  if (check && first < argc) {
    return UsageError(messages, "--check reads its pairs from standard input only");
  }

  if (date) {
    if (clean) return UsageError(messages, "--clean tidies amounts: not with --date");
    talvok::cli::DateOptions options;
    options.mode = reverse ? talvok::cli::DateMode::kReverse
                   : check ? talvok::cli::DateMode::kCheck
                           : talvok::cli::DateMode::kWrite;
    options.forms =
        strict ? talvok::DateForms::kAsTheRuleWrites : talvok::DateForms::kAsTheBankTakes;
    talvok::cli::DateLines lines(options, out, messages);
    return AnswerAll(lines, first, argc, argv, messages);
  }

  const talvok::UpperForms forms =
      strict ? talvok::UpperForms::kAsTalvokWrites : talvok::UpperForms::kAsTheRulesAllow;
  if (reverse) {
    talvok::cli::UpperLines lines({forms}, out, messages);
    return AnswerAll(lines, first, argc, argv, messages);
  }
  if (check) {
    talvok::cli::PairLines lines({clean, forms}, out, messages);
    return AnswerAll(lines, first, argc, argv, messages);
  }
  talvok::cli::AmountLines lines({clean, true, write}, out, messages);
  return AnswerAll(lines, first, argc, argv, messages);
}

// Whatever happens, what was converted is written out, and a failure is
// said and ends in status 2.
template <class ArgChar>
int Main(int argc, ArgChar** argv) {
  const std::unique_ptr<char[]> blocks(
      new (std::nothrow) char[kInputBlock + kOutputBlock + kMessageBlock]);
  if (!blocks) {
    constexpr std::string_view kNoMemory = "talvok-cli: out of memory\n";
    talvok::cli::StandardError().Write(kNoMemory.data(), kNoMemory.size());
    return kExitTrouble;
  }
  input_block = blocks.get();
  char* const output_block = input_block + kInputBlock;
  char* const message_block = output_block + kOutputBlock;
  OutputBuffer messages(talvok::cli::StandardError(), message_block, kMessageBlock);
  OutputBuffer out(talvok::cli::StandardOutput(), output_block, kOutputBlock, &messages);
  if (talvok::cli::OutputAndErrorMeet()) messages.KeepOrderWith(out);
  int status = kExitTrouble;
  try {
    status = Run(argc, argv, out, messages);
  } catch (const std::bad_alloc&) {
    talvok::cli::Message(messages) << "out of memory";
  } catch (...) {
    talvok::cli::Message(messages) << "unexpected failure";
  }
  if (!out.Flush()) {
    status = kExitTrouble;
    talvok::cli::Message(messages) << "cannot write standard output: " << out.error();
  }
  if (!messages.Flush()) status = kExitTrouble;
  return status;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) { return Main(argc, argv); }
#else
int main(int argc, char** argv) { return Main(argc, argv); }
#endif
