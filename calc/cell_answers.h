// What =TALVOK() and =TALVOKDATE() answer for a cell, apart from UNO, so the
// tests can call it without LibreOffice. Every answer is UTF-8; nothing here
// throws but std::bad_alloc.
#ifndef TALVOK_CALC_CELL_ANSWERS_H
#define TALVOK_CALC_CELL_ANSWERS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talvok::calc {

// The most fen an amount may name: 12 integer digits and 2 decimals.
inline constexpr std::uint64_t kMaxFen = 99'999'999'999'999;

// The fen a number cell names, when it names a whole number of them: the
// double a typed amount with at most two decimals becomes (1234.56, 0.1), or
// one a few units in its last place beside it, as sums leave it (0.1+0.2);
// -0 is 0. Nothing for NaN, infinities, negative amounts, more than 12
// integer digits, and any number with a third decimal (1234.567), which is
// refused, never rounded.
std::optional<std::uint64_t> FenOfNumber(double value);

// The fen as talvok-cli takes them: 1234.56, 0.05, 12.00.
std::string DigitsOfFen(std::uint64_t fen);

// UTF-16 as a cell holds it, in UTF-8; nothing for a lone surrogate.
std::optional<std::string> Utf8OfUtf16(std::u16string_view text);

// The uppercase of an amount, as `talvok-cli --clean` writes it for a line,
// or nothing when it is refused. An empty text gives an empty answer.
std::optional<std::string> UpperOfText(std::u16string_view text);
std::optional<std::string> UpperOfNumber(double value);

// The uppercase of a cheque date, as `talvok-cli --date` writes it, or
// nothing when refused; an empty text gives an empty answer. A number cell
// is a day counted from the document's null date (1899-12-30 by default); a
// time of day in it is left out.
std::optional<std::string> UpperDateOfText(std::u16string_view text);
struct CivilDate {
  int year;
  int month;
  int day;
};
std::optional<std::string> UpperDateOfSerial(double serial, CivilDate null_date);

}  // namespace talvok::calc

#endif  // TALVOK_CALC_CELL_ANSWERS_H
