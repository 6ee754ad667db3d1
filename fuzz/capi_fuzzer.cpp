// Fuzzes the C library's entry points (lib/talvok.cpp) on any bytes: each
// answer keeps the interface's promises (a status it names, a NUL-terminated
// result of the length it gives, a size needed that then suffices, a fault
// with a place on a character's first byte, reasons in both languages) and
// agrees with core's own answer for the same text.
//
// First byte: the function and its options (for talvok_convert, any set of
// the five TALVOK_WRITE_* bits); second: the room given for the result; the
// rest is the text (for talvok_check, split at its first tab).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/amount_rules.h"
#include "core/upper_conversion.h"
#include "core/upper_reading.h"
#include "core/utf8.h"
#include "fuzz/fuzz_support.h"
#include "talvok/talvok.h"
#include "tests/support/test_text.h"

namespace {

using talvok::fuzz::Fail;

[[noreturn]] void FailOn(const char* what, std::string_view bytes) {
  std::u16string units;
  for (const char c : bytes) units += static_cast<char16_t>(static_cast<unsigned char>(c));
  Fail(what, units);
}

talvok_status Call(int function, unsigned options, std::string_view text, char* out,
                   std::size_t size, talvok_result* r) {
  switch (function) {
    case 0:
      return talvok_convert(text.data(), text.size(), options, out, size, r);
    case 1:
      return talvok_clean(text.data(), text.size(), out, size, r);
    case 2:
      return talvok_read_upper(text.data(), text.size(), options & 1, out, size, r);
    case 3: {
      const std::size_t tab = text.find('\t');
      const std::string_view amount = text.substr(0, tab);
      const std::string_view upper =
          tab == std::string_view::npos ? std::string_view() : text.substr(tab + 1);
      return talvok_check(amount.data(), amount.size(), upper.data(), upper.size(), options & 1,
                          out, size, r);
    }
    case 4:
      return talvok_date_to_upper(text.data(), text.size(), out, size, r);
    case 5:
      return talvok_date_read(text.data(), text.size(), options & 1, out, size, r);
    default:
      return talvok_check_amount(text.data(), text.size(), r);
  }
}

void CheckReason(const talvok_result& r, std::string_view text) {
  for (const talvok_language language : {TALVOK_ENGLISH, TALVOK_CHINESE}) {
    char reason[TALVOK_MAX_RESULT];
    std::size_t length = 0;
    // A reason may quote the character at fault, a NUL too: its length is
    // the one given.
    if (talvok_describe(&r, language, reason, sizeof reason, &length) != TALVOK_OK || length == 0 ||
        length >= sizeof reason || reason[length] != '\0' ||
        !talvok::IsUtf8(std::string_view(reason, length))) {
      FailOn("no reason for a refusal", text);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int function = data[0] % 7;
  const unsigned options = data[0] >> 3;
  const std::size_t room = data[1] % 2 == 0 ? TALVOK_MAX_RESULT : data[1] / 2;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

  std::vector<char> out(room + 1, '\x7F');
  talvok_result r;
  const talvok_status status = Call(function, options, text, out.data(), room, &r);
  if (r.status != status) FailOn("the result holds another status", text);
  switch (status) {
    case TALVOK_OK:
    case TALVOK_MISMATCH:
      if (function == 6) break;
      if (r.length >= room || out[r.length] != '\0' ||
          !talvok::IsUtf8(std::string_view(out.data(), r.length))) {
        FailOn("a result not of its length, or not UTF-8", text);
      }
      break;
    case TALVOK_BUFFER_TOO_SMALL: {
      const std::size_t most = function == 1 ? text.size() + 1 : TALVOK_MAX_RESULT;
      if (r.needed <= room || r.needed > most) FailOn("a wrong size needed", text);
      std::vector<char> enough(r.needed);
      talvok_result again;
      if (Call(function, options, text, enough.data(), enough.size(), &again) ==
              TALVOK_BUFFER_TOO_SMALL ||
          again.length + 1 != r.needed) {
        FailOn("the size needed does not suffice", text);
      }
      break;
    }
    case TALVOK_REFUSED: {
      if (r.fault == TALVOK_FAULT_NONE) FailOn("a refusal without a fault", text);
      const bool utf8 = talvok::IsUtf8(text);
      if ((r.fault == TALVOK_FAULT_INVALID_UTF8) == utf8 && function != 3) {
        FailOn("a text that is not UTF-8 not named as such, or the other way", text);
      }
      if (r.placed && function != 3) {
        if (r.byte > text.size() || r.character > r.byte ||
            (r.byte < text.size() && (static_cast<unsigned char>(text[r.byte]) & 0xC0) == 0x80 &&
             r.fault != TALVOK_FAULT_INVALID_UTF8)) {
          FailOn("a place outside the text or inside a character", text);
        }
      }
      CheckReason(r, text);
      break;
    }
    case TALVOK_UNSUPPORTED_OPTION:
    case TALVOK_BAD_ARGUMENT:
      FailOn("an option or argument refused that is allowed", text);
  }

  // Core's own answers for a text of valid UTF-8.
  if (!talvok::IsUtf8(text) || status == TALVOK_BUFFER_TOO_SMALL) return 0;
  const std::u16string units = talvok::test::U16(text);
  switch (function) {
    case 0: {
      // With TALVOK_WRITE_NEGATIVE a '-' in front is the sign, not the amount.
      const bool signed_text =
          (options & TALVOK_WRITE_NEGATIVE) != 0 && !units.empty() && units[0] == u'-';
      const std::u16string_view amount = std::u16string_view(units).substr(signed_text ? 1 : 0);
      const bool convertible =
          !amount.empty() && talvok::IsValidAmountText(amount) &&
          talvok::HasDigit(talvok::ScanAmount(amount.data(), amount.size()).amount);
      if ((status == TALVOK_OK) != convertible) FailOn("convert and core disagree", text);
      if (!convertible) break;
      std::string words = talvok::test::U8(talvok::ConvertAmountToUpper(amount));
      if (options != 0) {
        char written[talvok::kMaxWrittenUtf8];
        words.assign(written, talvok::ConvertAmountToUpperUtf8(text, options, written));
      }
      if (words != std::string(out.data(), r.length)) FailOn("other words than core's", text);
      break;
    }
    case 1:
      if (talvok::test::U8(talvok::CleanPastedAmount(units)) != std::string(out.data(), r.length)) {
        FailOn("another clean-up than core's", text);
      }
      break;
    case 2: {
      const talvok::UpperReading reading = talvok::ReadUpperAmount(
          units,
          options & 1 ? talvok::UpperForms::kAsTalvokWrites : talvok::UpperForms::kAsTheRulesAllow,
          talvok::UpperSigns::kNegativeToo);
      const int want =
          reading.fault == talvok::UpperFault::kNone ? 0 : 200 + static_cast<int>(reading.fault);
      if (r.fault != want) FailOn("another fault than core's reading", text);
      break;
    }
    default:
      break;
  }
  return 0;
}
