// talvok-cli: converts amounts given as arguments or as lines of standard
// input into Chinese financial uppercase, one UTF-8 output line per amount.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "cli/line_reader.h"
#include "core/amount_rules.h"
#include "core/upper_conversion.h"

namespace {

using talvok::AmountCheck;
using talvok::AmountFault;

constexpr char kUsage[] =
    "Usage: talvok-cli [--clean] [--] [AMOUNT...]\n"
    "       talvok-cli --help\n"
    "\n"
    "Converts amounts written with digits (1234.56) into Chinese financial\n"
    "uppercase, printed in UTF-8, one line per amount. Without AMOUNT arguments\n"
    "the amounts are read from standard input, one per line (LF or CRLF).\n"
    "\n"
    "An amount has only the digits 0-9 and at most one point, at most 12 digits\n"
    "before the point and 2 after it; the empty amount gives an empty line.\n"
    "An invalid amount also gives an empty line, and a message on standard\n"
    "error naming it (argument N, or line N of the input) and its fault.\n"
    "\n"
    "  --clean  tidy each amount as a pasted one first: remove commas and\n"
    "           spaces, make full-width full stops ASCII, cut trailing line\n"
    "           breaks, so 1,234.5 is accepted\n"
    "  --help   show this text and exit\n"
    "  --       end of options; an amount that starts with '-' must follow it\n"
    "\n"
    "Exit status: 0 when every amount was valid, 1 when some amount was not,\n"
    "2 for a usage error or when the input or output failed.\n";

constexpr int kExitValid = 0;
constexpr int kExitInvalid = 1;
constexpr int kExitTrouble = 2;

// Buffered standard output: whole lines are gathered and written in large
// blocks, so a big input costs few system calls.
class Output {
 public:
  // Writes the first `length` units of `words` as UTF-8 followed by LF. The
  // whole array, not just the words, is handed over because the encoder
  // reads whole blocks of units.
  void WriteLine(const char16_t (&words)[talvok::kMaxUpperLength], std::size_t length) {
    static_assert(talvok::kMaxUpperLength % talvok::cli::kThreeByteBlock == 0,
                  "the encoder's blocks stay inside the array");
    using talvok::cli::kMaxUtf8PerUnit;
    if (kSize - used_ < kMaxUtf8PerUnit * length + talvok::cli::kThreeByteSlack + 1) Flush();
    const std::u16string_view text(words, length);
    char* const line = buffer_ + used_;
    // The words are all Chinese characters, which the quick encoder takes.
    used_ += talvok::cli::EncodeThreeByteUtf8(text, line) ? kMaxUtf8PerUnit * length
                                                          : talvok::cli::EncodeUtf8(text, line);
    buffer_[used_++] = '\n';
  }

  void WriteEmptyLine() {
    if (used_ == kSize) Flush();
    buffer_[used_++] = '\n';
  }

  void Flush() {
    if (used_ > 0 && !failed_ && std::fwrite(buffer_, 1, used_, stdout) != used_) {
      failed_ = true;
    }
    used_ = 0;
  }

  // Flushes, and tells whether everything reached standard output.
  bool Close() {
    Flush();
    if (std::fflush(stdout) != 0) failed_ = true;
    return !failed_;
  }

 private:
  static constexpr std::size_t kSize = 1 << 18;
  char buffer_[kSize];
  std::size_t used_ = 0;
  bool failed_ = false;
};

// Where an amount came from, for the message about an invalid one.
struct Position {
  const char* kind;  // "argument" or "line"
  unsigned long long number;
};

// Judges and converts one amount at a time, reusing one UTF-16 buffer so the
// per-line path allocates nothing once it has seen the longest line.
class Converter {
 public:
  Converter(bool clean, Output& output) : clean_(clean), output_(output) {}

  // Converts a line of standard input: like ConvertUtf8, but the bytes are
  // followed by LineSplitter::kLinePadding readable bytes.
  void ConvertLine(std::string_view bytes, Position where) {
    // Nearly every line is a short ASCII amount: widened a block at a time
    // into a fixed buffer it skips the strict decoder and the string. Longer
    // lines cannot be valid without clean-up, and with it any line may be,
    // so both take the general path, which also finds invalid UTF-8 anywhere
    // in the line.
    static_assert(kMaxAmountLength <= talvok::cli::kAsciiBlock, "a valid amount fits a block");
    if (!clean_ && bytes.size() <= kMaxAmountLength &&
        talvok::cli::WidenShortAscii(bytes.data(), bytes.size(), short_text_)) {
      ConvertChecked(std::u16string_view(short_text_, bytes.size()), where);
      return;
    }
    ConvertUtf8(bytes, where);
  }

  // Converts UTF-8 bytes; input that is not valid UTF-8 is an invalid amount.
  void ConvertUtf8(std::string_view bytes, Position where) {
    std::size_t bad_offset = 0;
    if (!talvok::cli::DecodeUtf8(bytes, text_, &bad_offset)) {
      std::fprintf(stderr, "talvok-cli: %s %llu, byte %llu: not valid UTF-8\n", where.kind,
                   where.number, static_cast<unsigned long long>(bad_offset) + 1);
      Refuse();
      return;
    }
    ConvertText(where);
  }

  // Converts UTF-16 units (a Windows argument).
  void ConvertUtf16(std::u16string_view units, Position where) {
    text_.assign(units);
    ConvertText(where);
  }

  bool all_valid() const { return all_valid_; }

 private:
  void ConvertText(Position where) {
    if (clean_) talvok::CleanPastedAmountInPlace(text_);
    ConvertChecked(text_, where);
  }

  void ConvertChecked(std::u16string_view text, Position where) {
    // The conversion gives no words for any text the check refuses, so words
    // mean a valid amount and the check runs only without them: to tell an
    // invalid amount from a valid one with no words (the empty text).
    const std::size_t length = talvok::ConvertAmountToUpper(text, upper_);
    if (length != 0) {
      output_.WriteLine(upper_, length);
      return;
    }
    const AmountCheck check = talvok::CheckAmountText(text);
    if (check.fault != AmountFault::kNone) {
      std::fprintf(stderr, "talvok-cli: %s %llu, character %llu%s: %s\n", where.kind, where.number,
                   static_cast<unsigned long long>(check.offset) + 1,
                   clean_ ? " of the cleaned text" : "", talvok::DescribeAmountFault(check.fault));
      Refuse();
      return;
    }
    output_.WriteEmptyLine();
  }

  void Refuse() {
    all_valid_ = false;
    output_.WriteEmptyLine();
  }

  // The longest acceptable amount: 12 digits, the point and 2 digits.
  static constexpr std::size_t kMaxAmountLength =
      talvok::kMaxIntegerDigits + 1 + talvok::kMaxFractionDigits;

  const bool clean_;
  Output& output_;
  char16_t short_text_[talvok::cli::kAsciiBlock];
  std::u16string text_;
  // Read by whole blocks when encoded, so its units past the words must
  // never be indeterminate.
  char16_t upper_[talvok::kMaxUpperLength] = {};
  bool all_valid_ = true;
};

// Reads standard input to its end, converting line by line. On a read error
// says so on standard error and returns false; the lines before it are kept.
bool ConvertStandardInput(Converter& converter) {
  using talvok::cli::LineSplitter;
  constexpr std::size_t kChunkSize = 1 << 18;
  // Padded, so that the lines come with the padding ConvertLine reads.
  static char chunk[kChunkSize + LineSplitter::kLinePadding];
  LineSplitter splitter;
  unsigned long long line = 0;
  const auto on_line = [&](std::string_view text) {
    converter.ConvertLine(text, Position{"line", ++line});
  };
  for (;;) {
    const std::size_t got = std::fread(chunk, 1, kChunkSize, stdin);
    if (got > 0) splitter.Feed(std::string_view(chunk, got), on_line);
    if (got < kChunkSize) break;
  }
  splitter.Finish(on_line);
  if (std::ferror(stdin) == 0) return true;
  std::fprintf(stderr, "talvok-cli: cannot read standard input: %s\n", std::strerror(errno));
  return false;
}

// Arguments arrive as UTF-16 on Windows (wmain) and as UTF-8 bytes elsewhere.
#ifdef _WIN32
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
void ConvertArgument(Converter& converter, const wchar_t* arg, Position where) {
  converter.ConvertUtf16(Units(arg), where);
}
std::string Printable(const wchar_t* arg) {
  std::string bytes;
  talvok::cli::AppendUtf8(Units(arg), bytes);
  return bytes;
}
#else
bool Is(const char* arg, const char* option) { return std::strcmp(arg, option) == 0; }
void ConvertArgument(Converter& converter, const char* arg, Position where) {
  converter.ConvertUtf8(arg, where);
}
std::string Printable(const char* arg) { return arg; }
#endif

Output output;

template <class Char>
int Run(int argc, Char** argv) {
  bool clean = false;
  int first = 1;
  for (; first < argc; ++first) {
    const Char* arg = argv[first];
    if (arg[0] != '-') break;
    if (Is(arg, "--")) {
      ++first;
      break;
    }
    if (Is(arg, "--help")) {
      std::fputs(kUsage, stdout);
      return std::fflush(stdout) == 0 ? kExitValid : kExitTrouble;
    }
    if (Is(arg, "--clean")) {
      clean = true;
      continue;
    }
    std::fprintf(stderr,
                 "talvok-cli: unknown option '%s' (put -- before an amount that starts "
                 "with '-')\nTry 'talvok-cli --help'.\n",
                 Printable(arg).c_str());
    return kExitTrouble;
  }

#ifdef _WIN32
  // Binary mode: UTF-8 bytes and LF line ends pass through untouched.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  // Both directions are buffered here, in large blocks.
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);

  Converter converter(clean, output);
  bool read_ok = true;
  if (first < argc) {
    for (int i = first; i < argc; ++i) {
      ConvertArgument(converter, argv[i],
                      Position{"argument", static_cast<unsigned long long>(i - first + 1)});
    }
  } else {
    read_ok = ConvertStandardInput(converter);
  }
  const bool write_ok = output.Close();
  if (!write_ok) std::fprintf(stderr, "talvok-cli: cannot write standard output\n");
  if (!read_ok || !write_ok) return kExitTrouble;
  return converter.all_valid() ? kExitValid : kExitInvalid;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) { return Run(argc, argv); }
#else
int main(int argc, char** argv) { return Run(argc, argv); }
#endif
