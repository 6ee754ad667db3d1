// Fuzzes ConvertAmountToUpper in both forms, and ConvertAmountToUpperUtf8
// with the writing options.
//
// Each input is used twice. As raw UTF-16 units it is mostly refused text,
// which must give the empty result and never a crash. Then the same bytes are
// shaped into an acceptable amount (0..12 integer digits, an optional point,
// 0..2 fraction digits, zeros favoured because the zero rules are where the
// conversion is subtle), whose words are checked against the independent
// reference conversion of the tests; and written with the options the last
// byte picks, with a '-' before it when they include kWriteNegative, which
// must read back as the amount (negative unless zero), be Talvok's own
// writing without options, and differ from it only by variants.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/amount_rules.h"
#include "core/upper_conversion.h"
#include "core/upper_reading.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/allowed_writings.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/test_text.h"

namespace {

using talvok::fuzz::Fail;

bool IsWord(char16_t c) {
  for (const auto& word : talvok::WordTable)
    if (word[0] == c) return true;
  return false;
}

// First byte: integer digit count (0..12); second: no point, a bare point, or
// a point with one or two digits; every further byte one digit, about four in
// ten of them zeros. Missing bytes read as zeros.
std::u16string ShapeAmount(const std::uint8_t* data, std::size_t size) {
  std::size_t next = 0;
  auto byte = [&]() -> std::uint8_t { return next < size ? data[next++] : 0; };
  auto digit = [&]() -> char16_t {
    const std::uint8_t b = byte();
    return b < 100 ? u'0' : static_cast<char16_t>(u'0' + b % 10);
  };
  const int integer_digits = byte() % 13;
  const int fraction_shape = byte() % 4;  // 0: no point, 1..3: point + 0..2 digits
  std::u16string text;
  for (int i = 0; i < integer_digits; ++i) text += digit();
  if (fraction_shape > 0) {
    text += u'.';
    for (int i = 1; i < fraction_shape; ++i) text += digit();
  }
  return text;
}

void CheckConversion(const std::u16string& text) {
  const std::u16string upper = talvok::ConvertAmountToUpper(text);
  char16_t buffer[talvok::kMaxUpperLength];
  const std::size_t length = talvok::ConvertAmountToUpper(text, buffer);
  if (std::u16string_view(buffer, length) != upper)
    Fail("buffer form differs from string form", text);

  if (text.empty() || !talvok::IsValidAmountText(text)) {
    if (!upper.empty()) Fail("refused text gave words", text);
    return;
  }
  if (upper.empty()) Fail("acceptable text gave no words", text);
  if (upper.size() > talvok::kMaxUpperLength) Fail("words do not fit", text);
  if (upper.back() != u'\u6574' && upper.back() != u'\u5206')
    Fail("words end neither in 整 nor in 分", text);
  for (char16_t c : upper)
    if (!IsWord(c)) Fail("a unit outside WordTable", text);
  if (upper.find(u'\u5143') == std::u16string::npos ||
      upper.find(u'\u5143') != upper.rfind(u'\u5143'))
    Fail("元 missing or repeated", text);
  const std::string ours = talvok::test::U8(upper);
  const std::string reference = talvok::test::ReferenceUpper(talvok::test::U8(text));
  if (ours != reference) {
    std::fprintf(stderr, "amount %s\n  ours      %s\n  reference %s\n",
                 talvok::test::U8(text).c_str(), ours.c_str(), reference.c_str());
    Fail("words differ from the reference conversion", text);
  }
}

void CheckOptions(const std::u16string& amount, talvok::WriteOptions options) {
  using talvok::test::U16;
  using talvok::test::U8;
  const bool negative = (options & talvok::kWriteNegative) != 0;
  const std::string lower = (negative ? "-" : "") + U8(amount);
  char out[talvok::kMaxWrittenUtf8];
  const std::string upper(out, talvok::ConvertAmountToUpperUtf8(lower, options, out));
  const std::string plain = U8(talvok::ConvertAmountToUpper(amount));
  if (amount.empty()) {
    if (!upper.empty()) Fail("the empty amount gave words", amount);
    return;
  }
  if ((options & 0x1F) == 0 && upper != plain)
    Fail("no options, yet not the default writing", amount);
  const std::string normal = talvok::test::NormalAmount(U8(amount));
  const std::string expected = (negative && normal != "0" ? "-" : "") + normal;
  const std::u16string text = U16(upper);
  for (const talvok::UpperForms forms :
       {talvok::UpperForms::kAsTheRulesAllow, talvok::UpperForms::kAsTalvokWrites}) {
    const talvok::UpperReading reading =
        talvok::ReadUpperAmount(text, forms, talvok::UpperSigns::kNegativeToo);
    if (reading.fault == talvok::UpperFault::kNone) {
      char digits[talvok::kMaxAmountDigitsLength];
      if (std::string(digits, talvok::FormatAmountDigits(reading.amount, digits)) != expected)
        Fail("a writing with options reads back as another amount", text);
    } else if (forms == talvok::UpperForms::kAsTheRulesAllow) {
      Fail("a writing with options is refused", text);
    } else if (!talvok::IsUpperVariant(reading.fault)) {
      Fail("a writing with options differs by more than variants", text);
    }
    if (forms == talvok::UpperForms::kAsTalvokWrites &&
        (reading.fault == talvok::UpperFault::kNone) != (upper == plain))
      Fail("the strict form does not accept exactly the default writing", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckConversion(talvok::fuzz::UnitsFromBytes(data, size));
  const std::u16string shaped = ShapeAmount(data, size);
  if (!talvok::IsValidAmountText(shaped)) Fail("shaped amount is not acceptable", shaped);
  CheckConversion(shaped);
  CheckOptions(shaped, size > 0 ? data[size - 1] : 0);
  return 0;
}
