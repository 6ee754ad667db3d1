#include "calc/cell_answers.h"

#include <cmath>
#include <cstdio>

#include "talvok/talvok.h"

namespace talvok::calc {

std::optional<std::uint64_t> FenOfNumber(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  if (value == 0) return 0;  // -0 too
  if (value < 0 || value > 1e12) return std::nullopt;
  // A typed amount n/100 is stored as the double nearest to it, which is
  // what dividing the exact integer n by 100 gives (both are exact below
  // 2^53, and the division rounds once). A sum such as 0.1+0.2 lands a few
  // units in the last place beside it (0.30000000000000004, which Calc
  // shows, and compares equal, as 0.3): up to kUlps of them are taken as
  // that amount. A third decimal is always further away: 0.001 is more
  // than kUlps + 1 units in the last place even at 1e12 (where one is
  // 2^-13), so 1234.567 and 999999999999.995 are refused, never rounded.
  constexpr int kUlps = 4;
  const double scaled = std::nearbyint(value * 100);
  for (double n : {scaled, scaled - 1, scaled + 1}) {
    if (n < 1 || n > static_cast<double>(kMaxFen)) continue;
    const double amount = n / 100;
    const double ulp = std::nextafter(amount, 2e12) - amount;
    if (std::fabs(value - amount) <= kUlps * ulp) return static_cast<std::uint64_t>(n);
  }
  return std::nullopt;
}

std::string DigitsOfFen(std::uint64_t fen) {
  char text[32];
  std::snprintf(text, sizeof text, "%llu.%02u", static_cast<unsigned long long>(fen / 100),
                static_cast<unsigned>(fen % 100));
  return text;
}

std::optional<std::string> Utf8OfUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xDC00 && c <= 0xDFFF) return std::nullopt;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return std::nullopt;
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

namespace {

std::optional<std::string> Convert(const std::string& amount) {
  char out[TALVOK_MAX_RESULT];
  if (talvok_convert(amount.data(), amount.size(), 0, out, sizeof out, nullptr) != TALVOK_OK)
    return std::nullopt;
  return std::string(out);
}

std::optional<std::string> WriteDate(const std::string& date) {
  char out[TALVOK_MAX_RESULT];
  if (talvok_date_to_upper(date.data(), date.size(), out, sizeof out, nullptr) != TALVOK_OK)
    return std::nullopt;
  return std::string(out);
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and
// back (H. Hinnant's civil calendar algorithms).
std::int64_t DaysOfCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

CivilDate CivilOfDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

}  // namespace

std::optional<std::string> UpperOfText(std::u16string_view text) {
  const std::optional<std::string> utf8 = Utf8OfUtf16(text);
  if (!utf8) return std::nullopt;
  // talvok_clean's result is never longer than its text.
  std::string cleaned(utf8->size() + 1, '\0');
  talvok_result result;
  if (talvok_clean(utf8->data(), utf8->size(), cleaned.data(), cleaned.size(), &result) !=
      TALVOK_OK)
    return std::nullopt;
  cleaned.resize(result.length);
  // As talvok-cli answers an empty line: with an empty one.
  if (cleaned.empty()) return std::string();
  return Convert(cleaned);
}

std::optional<std::string> UpperOfNumber(double value) {
  const std::optional<std::uint64_t> fen = FenOfNumber(value);
  if (!fen) return std::nullopt;
  return Convert(DigitsOfFen(*fen));
}

std::optional<std::string> UpperDateOfText(std::u16string_view text) {
  const std::optional<std::string> utf8 = Utf8OfUtf16(text);
  if (!utf8) return std::nullopt;
  if (utf8->empty()) return std::string();  // as an empty cell
  return WriteDate(*utf8);
}

std::optional<std::string> UpperDateOfSerial(double serial, CivilDate null_date) {
  // Far beyond any four-digit year either way; keeps the sums in range.
  if (!std::isfinite(serial) || std::fabs(serial) > 1e8) return std::nullopt;
  if (null_date.month < 1 || null_date.month > 12 || null_date.day < 1 || null_date.day > 31 ||
      null_date.year < -100000 || null_date.year > 100000)
    return std::nullopt;
  const CivilDate date =
      CivilOfDays(DaysOfCivil(null_date.year, static_cast<unsigned>(null_date.month),
                              static_cast<unsigned>(null_date.day)) +
                  static_cast<std::int64_t>(std::floor(serial)));
  if (date.year < 0 || date.year > 9999) return std::nullopt;
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return WriteDate(text);
}

}  // namespace talvok::calc
