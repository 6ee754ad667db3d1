#include "core/amount_rules.h"

#include <algorithm>

namespace talvok {

AmountCheck CheckAmountText(std::u16string_view text) noexcept {
  bool point_seen = false;
  std::size_t integer_digits = 0;
  std::size_t fraction_digits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= u'0' && c <= u'9') {
      std::size_t& count = point_seen ? fraction_digits : integer_digits;
      const std::size_t limit = point_seen ? kMaxFractionDigits : kMaxIntegerDigits;
      if (count == limit) {
        return {point_seen ? AmountFault::kTooManyFractionDigits
                           : AmountFault::kTooManyIntegerDigits,
                i};
      }
      ++count;
    } else if (c == u'.') {
      if (point_seen) return {AmountFault::kSecondPoint, i};
      point_seen = true;
    } else {
      return {AmountFault::kBadCharacter, i};
    }
  }
  return {};
}

bool IsValidAmountText(std::u16string_view text) noexcept {
  // Anything longer than 12 digits, a point and 2 digits cannot pass; the
  // length test keeps the scan short for huge pasted texts.
  if (text.size() > kMaxIntegerDigits + 1 + kMaxFractionDigits) return false;
  return CheckAmountText(text).fault == AmountFault::kNone;
}

const char* DescribeAmountFault(AmountFault fault) noexcept {
  switch (fault) {
    case AmountFault::kNone:
      return "valid";
    case AmountFault::kTooManyIntegerDigits:
      return "more than 12 digits before the point";
    case AmountFault::kTooManyFractionDigits:
      return "more than 2 digits after the point";
    case AmountFault::kSecondPoint:
      return "a second point";
    case AmountFault::kBadCharacter:
      return "a character other than a digit or a point";
  }
  return "unknown";
}

void CleanPastedAmountInPlace(std::u16string& text) noexcept {
  // Commas and spaces go before the trailing line breaks are cut, so "12\r\n "
  // loses its line break too.
  text.erase(std::remove_if(text.begin(), text.end(),
                            [](char16_t c) {
                              return c == u',' || c == u'\uFF0C' || c == u' ';
                            }),
             text.end());
  std::replace(text.begin(), text.end(), u'\uFF0E', u'.');
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == u'\r' || text[end - 1] == u'\n')) --end;
  text.resize(end);
}

std::u16string CleanPastedAmount(std::u16string_view text) {
  std::u16string result(text);
  CleanPastedAmountInPlace(result);
  return result;
}

}  // namespace talvok
