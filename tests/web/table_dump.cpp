// The native side of the web page's table test: for each line of standard
// input (UTF-8), its uppercase text and how it reads back, one line each:
//   UPPER<TAB>FAULT<TAB>OFFSET<TAB>DIGITS
// FAULT is the UpperFault code (0: read), OFFSET its unit, DIGITS the amount
// read. With --date, each line is a date typed with digits:
//   UPPER<TAB>FAULT<TAB>OFFSET<TAB>YYYY-MM-DD
// FAULT the DateFault code (0: a date). wasm_test.js computes the same
// through the page's module and compares.
#include <iostream>
#include <string>
#include <string_view>

#include "core/date_rule.h"
#include "core/upper_conversion.h"
#include "core/upper_reading.h"
#include "tests/support/test_text.h"

int main(int argc, char** argv) {
  using namespace talvok;
  std::ios::sync_with_stdio(false);
  std::string line;
  if (argc > 1 && std::string_view(argv[1]) == "--date") {
    while (std::getline(std::cin, line)) {
      const DateReading reading = ReadDigitDate(test::U16(line));
      char16_t upper[kMaxRuleDateLength];
      const std::size_t length =
          reading.fault == DateFault::kNone ? WriteUpperDate(reading.date, upper) : 0;
      char iso[kIsoDateLength];
      if (reading.fault == DateFault::kNone) FormatIsoDate(reading.date, iso);
      std::cout << test::U8(std::u16string(upper, length)) << '\t'
                << static_cast<int>(reading.fault) << '\t'
                << (reading.fault == DateFault::kNone ? 0 : reading.offset) << '\t'
                << std::string(iso, reading.fault == DateFault::kNone ? kIsoDateLength : 0) << '\n';
    }
    return 0;
  }
  while (std::getline(std::cin, line)) {
    const std::u16string text = test::U16(line);
    const UpperReading reading = ReadUpperAmount(text, UpperForms::kAsTheRulesAllow);
    char digits[kMaxAmountDigitsLength];
    const std::size_t length =
        reading.fault == UpperFault::kNone ? FormatAmountDigits(reading.amount, digits) : 0;
    std::cout << test::U8(ConvertAmountToUpper(text)) << '\t' << static_cast<int>(reading.fault)
              << '\t' << (reading.fault == UpperFault::kNone ? 0 : reading.offset) << '\t'
              << std::string(digits, length) << '\n';
  }
}
