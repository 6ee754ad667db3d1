// The tables the web stage runs through the page's module (amounts of every
// shape, their uppercase, that uppercase broken in one place, and cheque
// dates of four years in every typed form, also broken), here through the C
// library, against what talvok-cli prints for the same lines: the same
// answers, the same refusals at the same places with the same reasons, and
// the fault numbers of core's own readings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/amount_rules.h"
#include "core/date_rule.h"
#include "core/upper_reading.h"
#include "talvok/talvok.h"
#include "tests/support/test_text.h"

namespace {

using talvok::test::U16;
using talvok::test::U8;

// Repeatable numbers from fixed constants: the same seed gives the same table in each run. Every
// draw moves the state, so adding, removing or reordering a call changes what all later draws
// return. n is a divisor and must not be 0.
class Random {
 public:
  explicit Random(std::uint64_t seed) : seed_(seed) {}
  unsigned operator()(unsigned n) {
    // State and multiplier are both below 2^31, so the product stays under 2^62 and fits 64 bits.
    // From state 1 the next state is 1103527590, and a draw with n = 10 gives 0.
    seed_ = (seed_ * 1103515245 + 12345) % 2147483648u;
    return static_cast<unsigned>(seed_ % n);
  }

 private:
  std::uint64_t seed_;
};

// Plain uppercase of an amount, written without options. A refusal comes back as an empty string,
// which AmountLines takes as the sign to skip the line.
std::string Upper(const std::string& amount) {
  char out[TALVOK_MAX_RESULT];
  return talvok_convert(amount.data(), amount.size(), 0, out, sizeof out, nullptr) == TALVOK_OK
             ? out
             : "";
}

// Whole characters of a UTF-8 text, for breaking it one character at a time.
std::vector<std::string> Characters(const std::string& text) {
  std::vector<std::string> out;
  // U16 yields UTF-16 units, so a piece is a whole character only where the character takes one
  // unit, as those of the uppercase and date texts broken here do. A character of two units would
  // be cut in half.
  for (const char16_t unit : U16(text)) out.push_back(U8(std::u16string(1, unit)));
  return out;
}
std::string Join(const std::vector<std::string>& pieces) {
  std::string out;
  for (const std::string& piece : pieces) out += piece;
  return out;
}

// Builds the table in layers: hand-picked edge cases, a regular run, random amounts, and then the
// uppercase of whatever converts, whole and broken. The set drops repeats while the vector keeps
// the order of first appearance, so a line has the same number in each run.
std::vector<std::string> AmountLines() {
  std::set<std::string> seen;
  std::vector<std::string> lines;
  const auto add = [&](const std::string& line) {
    if (seen.insert(line).second) lines.push_back(line);
  };
  for (const char* line : {"",
                           "0",
                           "0.0",
                           "0.00",
                           ".",
                           ".5",
                           "1.",
                           "1.234",
                           "00012",
                           "1234567890123",
                           "999999999999.99",
                           "abc",
                           "１２",
                           "1,234",
                           " 12",
                           "12 ",
                           "-1",
                           "1e3",
                           "人民币壹元整",
                           "壹元整 ",
                           "　壹元整　",
                           "壹元正",
                           "壹圆整",
                           "貳元整",
                           "壹元伍角",
                           "伍分",
                           "零伍分",
                           "12\xFF",
                           "\xE5\xA3",
                           "壹元\xC0\xAF整",
                           "-",
                           "--1",
                           "-.",
                           "-.5",
                           "-0",
                           "-0.00",
                           "- 1",
                           " -1",
                           "1-",
                           "-1.2.3",
                           "-1234567890123",
                           "负壹元整",
                           "負壹元整",
                           "人民币负壹元伍角",
                           "人民币：负壹元整",
                           "负人民币壹元整",
                           "负零元整",
                           "负负壹元整",
                           "壹元负整",
                           "负",
                           "　负壹元整　"}) {
    add(line);
  }
  Random random(20261217);
  // For i = 15 this adds 15, 15.5 and 15.05, so 角 alone and 分 alone both occur; for i = 10 it adds
  // 10, 10.0 and 10.00, with the zeros written out.
  for (int i = 0; i <= 2000; ++i) {
    add(std::to_string(i));
    add(std::to_string(i) + "." + std::to_string(i % 10));
    add(std::to_string(i) + ".0" + std::to_string(i % 10));
  }
  for (int i = 0; i < 3000; ++i) {
    // One digit from 1 to 9 and up to 11 more stay within the 12 integer digits an amount may
    // have. About a third of the later digits are forced to 0, so runs of zeros, where 零 has to be
    // placed, come up often.
    std::string digits = std::to_string(1 + random(9));
    const unsigned length = random(12);
    for (unsigned k = 0; k < length; ++k) digits += random(3) ? std::to_string(random(10)) : "0";
    const unsigned places = random(3);
    if (places != 0) {
      digits += "." + std::to_string(random(10));
      if (places > 1) digits += std::to_string(random(10));
    }
    add(digits);
  }
  const char* const swaps[] = {"零", "一", "贰", "貳",     "圆", "正",
                               "整", "万", "亿", "人民币", " ",  "x"};
  // A copy, because add appends to `lines` during the loop: that could move the elements being
  // walked, and the new uppercase lines would be visited as amounts too.
  const std::vector<std::string> amounts = lines;
  for (const std::string& amount : amounts) {
    const std::string upper = Upper(amount);
    if (upper.empty()) continue;
    add(upper);
    // About one writing in four is also broken. Amounts that did not convert have left the loop by
    // now and use up no draw.
    if (random(4) != 0) continue;
    std::vector<std::string> c = Characters(upper);
    const std::size_t at = random(static_cast<unsigned>(c.size()));
    // One place, four kinds of damage. For 壹元整 with at = 1 they are 壹整, 壹元元整, 壹 and 整 with a
    // foreign piece between them, and 壹整元.
    std::vector<std::string> cut = c, doubled = c, swapped = c, turned = c;
    cut.erase(cut.begin() + at);
    doubled.insert(doubled.begin() + at, c[at]);
    // The 12 is the length of `swaps` and has to change with it. A piece equal to the one it
    // replaces gives the unbroken writing again, which add drops as a repeat.
    swapped[at] = swaps[random(12)];
    add(Join(cut));
    add(Join(doubled));
    add(Join(swapped));
    // The last character has no right neighbour to change places with.
    if (at + 1 < c.size()) {
      std::swap(turned[at], turned[at + 1]);
      add(Join(turned));
    }
  }
  return lines;
}

std::vector<std::string> DateLines() {
  std::set<std::string> seen;
  std::vector<std::string> lines;
  const auto add = [&](const std::string& line) {
    if (seen.insert(line).second) lines.push_back(line);
  };
  for (const char* line : {"",
                           " ",
                           "2026-02-29",
                           "1900-02-29",
                           "2026-13-01",
                           "2026-00-10",
                           "2026-01-00",
                           "2026-04-31",
                           "2026-01-32",
                           "2026-02-30",
                           "0999-01-01",
                           "10000-01-01",
                           "999-1-1",
                           "2026-12/17",
                           "2026-1",
                           "2026-1-",
                           "2026--17",
                           "2026",
                           "2026年",
                           "2026年12月",
                           "2026年12月17",
                           "2026年12-17",
                           "202612",
                           "202612170",
                           "2026-001-01",
                           "2026-01-015",
                           "2026- 1-1",
                           " 2026-1-5 ",
                           "　2026-1-5　",
                           "2026-01-15abc",
                           "二〇二六-1-1",
                           "２０２６-01-01",
                           "2026－01－01",
                           "x2026-01-01",
                           "2026/02/29",
                           "20260229",
                           "2026年2月29日",
                           "2024年2月30日",
                           "2026-1-1\xFF"}) {
    add(line);
  }
  const auto pad = [](unsigned n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  Random random(20260115);
  const char* const swaps[] = {"0", "1", "9", "-", "/", ".", "年", "月", "日", " ", "x", "〇"};
  // 2024 and 2000 have a 29 February, 2026 and 1900 do not; 1900 divides by 4 but, as a century,
  // not by 400.
  for (const unsigned year : {2024u, 2026u, 1900u, 2000u}) {
    for (unsigned month = 0; month <= 13; ++month) {
      // Months 0 and 13 and days 0 and 32 lie just outside the calendar. Each combination goes in
      // as a padded date with hyphens; only real dates go on to the other forms and to the broken
      // ones.
      for (unsigned day = 0; day <= 32; ++day) {
        const std::string y = std::to_string(year);
        add(y + "-" + pad(month) + "-" + pad(day));
        // The month is tested first, so DaysInMonth is asked about months 1 to 12 only.
        if (month < 1 || month > 12 || day < 1 || day > talvok::DaysInMonth(year, month)) continue;
        const std::string m = std::to_string(month), d = std::to_string(day);
        // For 5 January 2026: 2026-1-5, 2026/01/05, 2026.1.5, 20260105 and 2026年1月5日.
        const std::string forms[] = {y + "-" + m + "-" + d, y + "/" + pad(month) + "/" + pad(day),
                                     y + "." + m + "." + d, y + pad(month) + pad(day),
                                     y + "年" + m + "月" + d + "日"};
        for (const std::string& form : forms) add(form);
        std::vector<std::string> c = Characters(forms[random(5)]);
        const std::size_t at = random(static_cast<unsigned>(c.size()));
        std::vector<std::string> cut = c, swapped = c;
        cut.erase(cut.begin() + at);
        swapped[at] = swaps[random(12)];
        add(Join(cut));
        add(Join(swapped));
      }
    }
  }
  return lines;
}

// What talvok-cli prints for each line: the answer, and the message about it
// (without "talvok-cli: line N, "), if any.
struct CliAnswers {
  std::vector<std::string> out;
  std::map<std::size_t, std::string> messages;
};

// Runs talvok-cli once over all the lines, with its three standard streams tied to files that are
// removed at the end. The paths are quoted for the shell, while the options are not, so that
// several flags reach the program apart. A line must not contain a line feed, or the answers after
// it would no longer match their lines.
CliAnswers RunCli(const std::string& options, const std::vector<std::string>& lines) {
  // A name of this process's own: ctest runs the table tests side by side.
  const std::string dir = ::testing::TempDir() + "capi_tables_" + std::to_string(::getpid()) + "_";
  const std::string in = dir + "in", out = dir + "out", err = dir + "err";
  {
    std::ofstream file(in, std::ios::binary);
    for (const std::string& line : lines) file << line << '\n';
  }
  const std::string command = std::string("'") + TALVOK_CLI_PATH + "' " + options + " <'" + in +
                              "' >'" + out + "' 2>'" + err + "'";
  // The exit status is not looked at. A program that could not run leaves too few answers, which
  // the callers notice by comparing the counts.
  std::system(command.c_str());
  CliAnswers answers;
  std::ifstream out_file(out, std::ios::binary);
  // An empty answer still takes an entry, which keeps out[i] beside lines[i].
  for (std::string line; std::getline(out_file, line);) answers.out.push_back(line);
  std::ifstream err_file(err, std::ios::binary);
  for (std::string line; std::getline(err_file, line);) {
    std::size_t number = 0;
    int used = 0;
    if (std::sscanf(line.c_str(), "talvok-cli: line %zu, %n", &number, &used) == 1 && used > 0) {
      answers.messages[number] = line.substr(static_cast<std::size_t>(used));
    }
  }
  for (const std::string& file : {in, out, err}) std::remove(file.c_str());
  return answers;
}

// Rebuilds talvok-cli's wording from a library result. Places in the result count from 0 and are
// printed from 1; text that is not UTF-8 is placed by byte, the other faults by character.
std::string Message(const talvok_result& r) {
  char reason[TALVOK_MAX_RESULT];
  talvok_describe(&r, TALVOK_ENGLISH, reason, sizeof reason, nullptr);
  const bool byte = r.fault == TALVOK_FAULT_INVALID_UTF8;
  return std::string(byte ? "byte " : "character ") +
         std::to_string((byte ? r.byte : r.character) + 1) + ": " + reason;
}

using Call = talvok_status (*)(const std::string& line, char* out, std::size_t size,
                               talvok_result* r);

// Each line through `call` and through talvok-cli `options`; returns how
// many differ, and reports the first few.
std::size_t Compare(const std::vector<std::string>& lines, const std::string& options, Call call,
                    std::set<int>& faults) {
  const CliAnswers cli = RunCli(options, lines);
  // With unequal counts the lists may no longer line up; the loop below stops at the end of the
  // shorter one.
  EXPECT_EQ(cli.out.size(), lines.size()) << options;
  std::size_t differ = 0;
  for (std::size_t i = 0; i < lines.size() && i < cli.out.size(); ++i) {
    char out[TALVOK_MAX_RESULT];
    talvok_result r;
    const talvok_status status = call(lines[i], out, sizeof out, &r);
    faults.insert(r.fault);
    // Messages are numbered from 1, the lines here from 0.
    const auto found = cli.messages.find(i + 1);
    const std::string message = found == cli.messages.end() ? "" : found->second;
    // Both sides are brought to the form answer|message. A talvok-cli line with a right answer and
    // a stray message, or a refusal with a stray answer, therefore counts as a difference too.
    std::string ours;
    if (status == TALVOK_OK) {
      ours = std::string(out) + "|";
    } else if (lines[i].empty() && r.fault == TALVOK_FAULT_AMOUNT_NO_DIGIT) {
      ours = "|";  // talvok-cli gives the empty amount an empty line
    } else {
      ours = "|" + Message(r);
    }
    const std::string theirs = cli.out[i] + "|" + message;
    // The increment runs only for a difference, so `differ` counts them all while no more than ten
    // are printed.
    if (ours != theirs && differ++ < 10) {
      ADD_FAILURE() << options << " \"" << lines[i] << "\": library " << ours << ", talvok-cli "
                    << theirs;
    }
  }
  return differ;
}

TEST(CApiTables, ConversionAndReadingGiveWhatTalvokCliGives) {
  const std::vector<std::string> lines = AmountLines();
  std::set<int> faults;
  const std::size_t converted = Compare(
      lines, "",
      [](const std::string& line, char* out, std::size_t size, talvok_result* r) {
        return talvok_convert(line.data(), line.size(), 0, out, size, r);
      },
      faults);
  EXPECT_EQ(converted, 0u);
  const std::size_t read = Compare(
      lines, "--reverse",
      [](const std::string& line, char* out, std::size_t size, talvok_result* r) {
        return talvok_read_upper(line.data(), line.size(), 0, out, size, r);
      },
      faults);
  EXPECT_EQ(read, 0u);
  const std::size_t strict = Compare(
      lines, "--reverse --strict",
      [](const std::string& line, char* out, std::size_t size, talvok_result* r) {
        return talvok_read_upper(line.data(), line.size(), TALVOK_READ_STRICT, out, size, r);
      },
      faults);
  EXPECT_EQ(strict, 0u);

  // The fault numbers are core's, as the web stage's table dump gives them.
  std::size_t numbered = 0;
  for (const std::string& line : lines) {
    // Bad UTF-8 is left out because core's reading takes UTF-16, to which such a line has no
    // faithful conversion.
    if (!talvok::IsUtf8(line)) continue;
    char out[TALVOK_MAX_RESULT];
    talvok_result r;
    talvok_read_upper(line.data(), line.size(), 0, out, sizeof out, &r);
    const talvok::UpperReading reading = talvok::ReadUpperAmount(
        U16(line), talvok::UpperForms::kAsTheRulesAllow, talvok::UpperSigns::kNegativeToo);
    // The library's number is core's plus 200, with 0 for no fault: core's fault 3 has to arrive
    // as 203. Reordering core's enumeration would therefore change the public numbers.
    const int want =
        reading.fault == talvok::UpperFault::kNone ? 0 : 200 + static_cast<int>(reading.fault);
    if (r.fault != want && numbered++ < 10) ADD_FAILURE() << line << ": " << r.fault;
    // For an empty reading only the number is compared, not the place.
    if (want != 0 && reading.fault != talvok::UpperFault::kEmpty) {
      EXPECT_EQ(r.character, reading.offset) << line;
    }
  }
  EXPECT_EQ(numbered, 0u);
  std::printf(
      "tables: %zu lines converted and read back (also strictly) through the library and "
      "talvok-cli, %zu differ; %zu fault codes seen\n",
      lines.size(), converted + read + strict + numbered, faults.size());
}

// Every set of the writing options through talvok_convert, against
// talvok-cli with the same flags, on the amounts and each with a '-' before
// it; then the pairs of each amount and its writing, as written and with
// either sign turned, through talvok_check and talvok-cli --check.
TEST(CApiTables, OptionsAndSignsGiveWhatTalvokCliGives) {
  std::vector<std::string> lines;
  for (const std::string& line : AmountLines()) {
    // Lines are added in pairs and the limit is tested before each pair, so the list ends at 3002:
    // the first 1501 amounts, each followed by itself with a '-'.
    if (lines.size() > 3000) break;
    lines.push_back(line);
    lines.push_back("-" + line);
  }
  const char* const flags[] = {"--renminbi", "--yuan-round", "--zheng", "--traditional",
                               "--negative"};
  std::set<int> faults;
  std::size_t differ = 0;
  std::vector<std::string> pairs;
  // Each value is a set of option bits, from a single option up to all five. The empty set is left
  // to the test above.
  for (unsigned options = 1; options <= TALVOK_WRITE_NEGATIVE * 2 - 1; ++options) {
    std::string named;
    for (unsigned bit = 0; bit < 5; ++bit) {
      // `flags` has to stay in the order of the option bits: 5 is bits 0 and 2, so it becomes
      // "--renminbi --zheng".
      if ((options & (1u << bit)) != 0) named += std::string(named.empty() ? "" : " ") + flags[bit];
    }
    // Compare takes a plain function pointer, which a lambda with captures cannot become. A static
    // variable needs no capture, so it carries the current options into the call.
    static unsigned given;
    given = options;
    differ += Compare(
        lines, named,
        [](const std::string& line, char* out, std::size_t size, talvok_result* r) {
          return talvok_convert(line.data(), line.size(), given, out, size, r);
        },
        faults);
    // Only the sets 3, 10, 17, 24 and 31 supply pairs, which keeps the list short and still
    // includes all options together.
    if (options % 7 != 3) continue;
    // Plain and signed lines alternate, so an odd step takes some of both.
    for (std::size_t i = 0; i < lines.size(); i += 5) {
      char out[TALVOK_MAX_RESULT];
      if (talvok_convert(lines[i].data(), lines[i].size(), options, out, sizeof out, nullptr) !=
          TALVOK_OK) {
        continue;
      }
      // The same amount with its sign turned: 12 becomes -12, and -12 becomes 12. It is paired
      // with the unchanged writing, so the check also meets signs that disagree.
      const std::string amount = lines[i][0] == '-' ? lines[i].substr(1) : "-" + lines[i];
      pairs.push_back(lines[i] + "\t" + out);
      pairs.push_back(amount + "\t" + out);
    }
  }
  const CliAnswers cli = RunCli("--check", pairs);
  // Has to stop the test when it fails, since the loop below indexes the answers by pair.
  ASSERT_EQ(cli.out.size(), pairs.size());
  std::size_t checked = 0;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // None of the amounts contains a tab, so the first one is the separator.
    const std::size_t tab = pairs[i].find('\t');
    char out[TALVOK_MAX_RESULT];
    talvok_result r;
    talvok_check(pairs[i].data(), tab, pairs[i].data() + tab + 1, pairs[i].size() - tab - 1, 0, out,
                 sizeof out, &r);
    if (out != cli.out[i] && checked++ < 10) {
      ADD_FAILURE() << pairs[i] << ": library " << out << ", talvok-cli " << cli.out[i];
    }
  }
  EXPECT_EQ(differ + checked, 0u);
  std::printf("options: %zu lines with 31 sets of options, %zu pairs checked, %zu differ\n",
              lines.size(), pairs.size(), differ + checked);
}

TEST(CApiTables, DatesGiveWhatTalvokCliGives) {
  const std::vector<std::string> lines = DateLines();
  std::set<int> faults;
  const std::size_t written = Compare(
      lines, "--date",
      [](const std::string& line, char* out, std::size_t size, talvok_result* r) {
        return talvok_date_to_upper(line.data(), line.size(), out, size, r);
      },
      faults);
  EXPECT_EQ(written, 0u);
  // Their uppercase read back, as a bank takes it and strictly.
  std::vector<std::string> uppers;
  // Accepted dates supply their uppercase and a copy of it with one character missing, so the
  // readings below meet good and broken text alike.
  for (const std::string& line : lines) {
    char out[TALVOK_MAX_RESULT];
    if (talvok_date_to_upper(line.data(), line.size(), out, sizeof out, nullptr) == TALVOK_OK) {
      uppers.push_back(out);
      std::vector<std::string> c = Characters(out);
      // The position follows the growing list: it is 1 for the first date, 3 for the second, and
      // wraps at the length of the text. The five forms of one date share their uppercase but so
      // lose different characters.
      c.erase(c.begin() + static_cast<std::ptrdiff_t>(uppers.size() % c.size()));
      uppers.push_back(Join(c));
    }
  }
  const std::size_t read = Compare(
      uppers, "--date --reverse",
      [](const std::string& line, char* out, std::size_t size, talvok_result* r) {
        return talvok_date_read(line.data(), line.size(), 0, out, size, r);
      },
      faults);
  const std::size_t strict = Compare(
      uppers, "--date --reverse --strict",
      [](const std::string& line, char* out, std::size_t size, talvok_result* r) {
        return talvok_date_read(line.data(), line.size(), TALVOK_READ_STRICT, out, size, r);
      },
      faults);
  EXPECT_EQ(read + strict, 0u);
  std::size_t numbered = 0;
  for (const std::string& line : lines) {
    if (!talvok::IsUtf8(line)) continue;
    talvok_result r;
    // Only the fault is wanted, so no buffer is given. A good date then merely lacks room, and its
    // fault must still be 0.
    talvok_date_to_upper(line.data(), line.size(), nullptr, 0, &r);
    const talvok::DateReading reading = talvok::ReadDigitDate(U16(line));
    // Date faults are core's numbers plus 300, apart from the 200 range of the uppercase readings.
    const int want =
        reading.fault == talvok::DateFault::kNone ? 0 : 300 + static_cast<int>(reading.fault);
    if (r.fault != want && numbered++ < 10) ADD_FAILURE() << line << ": " << r.fault;
  }
  EXPECT_EQ(numbered, 0u);
  std::printf(
      "dates: %zu typed and %zu uppercase through the library and talvok-cli --date, "
      "%zu differ; %zu fault codes seen\n",
      lines.size(), uppers.size(), written + read + strict + numbered, faults.size());
}

}  // namespace
