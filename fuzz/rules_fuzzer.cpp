// Fuzzes the amount rules: IsValidAmountText, CheckAmountText and the
// clean-up of pasted text.
//
// Each input is read twice: as raw UTF-16 units (pairs of bytes), and with
// every byte picking one unit from a small alphabet of the characters the
// rules care about, so that digits, points, separators and line breaks meet
// often instead of once in 65536 units.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/amount_rules.h"
#include "fuzz/fuzz_support.h"

namespace {

using talvok::AmountFault;
using talvok::fuzz::Fail;

// clang-format off
constexpr char16_t kAlphabet[] = {
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9',
    u'.', u'.', u'0', u'0',          // points and zeros a little more often
    u',', u'\uFF0C', u'\uFF0E',      // ASCII and full-width comma, full-width stop
    u' ', u'\r', u'\n', u'\t',
    u'\u3000', u'\u00A0',            // ideographic and non-breaking space
    u'\uFF11', u'-', u'\u00A5',      // full-width 1, minus, yen sign
    u'\xD800', u'\0',
};
// clang-format on

std::u16string AlphabetText(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  for (std::size_t i = 0; i < size; ++i)
    text += kAlphabet[data[i] % (sizeof kAlphabet / sizeof kAlphabet[0])];
  return text;
}

// Written apart from the scanner on purpose: split at the point, then count.
bool AcceptableByCounting(std::u16string_view text) {
  const std::size_t point = text.find(u'.');
  const std::u16string_view integer = text.substr(0, point);
  const std::u16string_view fraction =
      point == std::u16string_view::npos ? std::u16string_view() : text.substr(point + 1);
  auto all_digits = [](std::u16string_view part) {
    for (char16_t c : part)
      if (c < u'0' || c > u'9') return false;
    return true;
  };
  return all_digits(integer) && all_digits(fraction) && integer.size() <= 12 &&
         fraction.size() <= 2;
}

// The readers of an amount text answer alike: the plain scan, the quick
// reader of UTF-16, and the quick reader of bytes (given the text's bytes
// when it has no unit above 0x7F, as talvok-cli gives it ASCII lines).
void CheckReaders(const std::u16string& text) {
  const talvok::AmountScan plain = talvok::ScanAmount(text.data(), text.size());
  const auto same = [&](const talvok::AmountScan& other, const char* what) {
    if (other.fault != plain.fault || other.offset != plain.offset) Fail(what, text);
    if (plain.fault != AmountFault::kNone) return;
    const talvok::ParsedAmount& a = plain.amount;
    const talvok::ParsedAmount& b = other.amount;
    if (a.integer() != b.integer() || a.integer_digits != b.integer_digits || a.point != b.point ||
        a.fraction_digits != b.fraction_digits || a.fraction[0] != b.fraction[0] ||
        a.fraction[1] != b.fraction[1])
      Fail(what, text);
  };
  same(talvok::ScanAmountUnits(text.data(), text.size()), "the UTF-16 reader differs");
  if (text.size() <= 16) {
    char bytes[64] = {};
    bool ascii = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
      ascii = ascii && text[i] < 0x80;
      bytes[i] = static_cast<char>(text[i]);
    }
    if (ascii) {
      same(talvok::detail::ScanPaddedAmount(bytes, text.size()), "the byte reader differs");
    }
    // The yes-or-no reader, for texts of 1 to 16 bytes: an amount with a
    // digit exactly when the scan finds one, read alike.
    if (ascii && !text.empty()) {
      const talvok::AmountScan complete = talvok::CompleteAmount(plain);
      talvok::AmountScan quick;
      if (const talvok::detail::PaddedAmount read{bytes, text.size()}) {
        quick.amount = read.amount();
        if (complete.fault != AmountFault::kNone)
          Fail("the padded reader takes a refused text", text);
        same(quick, "the padded reader differs");
      } else if (complete.fault == AmountFault::kNone) {
        Fail("the padded reader refuses an amount", text);
      }
    }
  }
}

void CheckRules(const std::u16string& text) {
  CheckReaders(text);
  const bool valid = talvok::IsValidAmountText(text);
  const talvok::AmountCheck check = talvok::CheckAmountText(text);
  if (valid != (check.fault == AmountFault::kNone))
    Fail("IsValidAmountText and CheckAmountText disagree", text);
  if (valid != AcceptableByCounting(text)) Fail("IsValidAmountText disagrees with counting", text);
  if (!valid) {
    // The reported unit is the first offending one: the text before it
    // passes, and the same fault shows when the text stops right after it.
    if (check.offset >= text.size()) Fail("fault offset past the end", text);
    const std::u16string_view view(text);
    if (talvok::CheckAmountText(view.substr(0, check.offset)).fault != AmountFault::kNone)
      Fail("text before the reported fault does not pass", text);
    const talvok::AmountCheck cut = talvok::CheckAmountText(view.substr(0, check.offset + 1));
    if (cut.fault != check.fault || cut.offset != check.offset)
      Fail("fault is not at the reported unit", text);
  }

  const std::u16string cleaned = talvok::CleanPastedAmount(text);
  if (cleaned.size() > text.size()) Fail("clean-up lengthened the text", text);
  if (talvok::CleanPastedAmount(cleaned) != cleaned) Fail("clean-up is not idempotent", text);
  std::u16string in_place = text;
  talvok::CleanPastedAmountInPlace(in_place);
  if (in_place != cleaned) Fail("in-place clean-up differs", text);
  if (cleaned.find_first_of(u"\uFF0E ") != std::u16string::npos)
    Fail("clean-up left a space or a full-width stop", text);
  // Commas stay only in a text they make unacceptable, and then all of them.
  const auto commas = [](std::u16string_view t) {
    std::size_t n = 0;
    for (const char16_t unit : t) n += talvok::IsPastedComma(unit) ? 1 : 0;
    return n;
  };
  const std::size_t commas_left = commas(cleaned);
  if (commas_left != 0 && talvok::IsValidAmountText(cleaned))
    Fail("clean-up left a comma in an acceptable text", text);
  if (commas_left != 0 && commas_left != commas(text)) Fail("clean-up took some commas only", text);
  if (!cleaned.empty() && (cleaned.back() == u'\r' || cleaned.back() == u'\n'))
    Fail("clean-up left a trailing line break", text);
  if (valid && cleaned != text) Fail("clean-up changed an acceptable text", text);
  if (valid && !talvok::IsValidAmountText(cleaned))
    Fail("clean-up made an acceptable text unacceptable", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckRules(talvok::fuzz::UnitsFromBytes(data, size));
  CheckRules(AlphabetText(data, size));
  return 0;
}
