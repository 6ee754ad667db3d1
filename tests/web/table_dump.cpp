// The native side of the web page's table test: for each line of standard
// input (UTF-8), its uppercase text and how it reads back, one line each:
//   UPPER<TAB>FAULT<TAB>OFFSET<TAB>DIGITS
// FAULT is the UpperFault code (0: read), OFFSET its unit, DIGITS the amount
// read. wasm_test.js computes the same through the page's module and
// compares.
#include <iostream>
#include <string>

#include "core/upper_conversion.h"
#include "core/upper_reading.h"
#include "tests/support/test_text.h"

int main() {
  using namespace talvok;
  std::ios::sync_with_stdio(false);
  std::string line;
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
