// Fuzzes the cheque dates: ReadUpperDate, ReadDigitDate and their Start forms.
//
// Each input is read three times: as raw UTF-16 units; with every byte picking
// a unit from the words of uppercase dates, their traditional forms and
// near-misses; and with every byte picking a unit from what dates typed with
// digits are made of. On every text:
// - every refusal is inside the text and has a description;
// - an uppercase date accepted strictly is exactly the rule's writing of the
//   date read;
// - one accepted as a bank takes it exists, and the strict form refuses it
//   only as a variant (and names the date read); one refused as a bank takes
//   it is refused strictly with the same fault at the same unit;
// - a date typed with digits that is accepted exists, and its rule's writing
//   reads back as it;
// - a text longer than the longest accepted one (without the spaces around
//   it) is refused, and its first units give the same verdict through the
//   Start form.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "core/date_rule.h"
#include "fuzz/fuzz_support.h"

namespace {

using talvok::DateFault;
using talvok::DateForms;
using talvok::DateReading;
using talvok::fuzz::Fail;

constexpr char16_t kUpperAlphabet[] = {
    u'零', u'壹', u'贰',     u'叁', u'肆', u'伍', u'陆', u'柒', u'捌', u'玖',     u'零',
    u'零', u'壹', u'壹',     u'拾', u'拾', u'年', u'月', u'日', u'年', u'月',     u'日',
    u'貳', u'參', u'陸',     u'佰', u'仟', u'一', u'二', u'十', u'〇', u'廿',     u'2',
    u' ',  u' ',  u'\u3000', u'\t', u'元', u'叄', u'貮', u'号', u'\0', u'\xD800',
};

constexpr char16_t kDigitAlphabet[] = {
    u'0', u'1', u'2', u'0', u'1', u'2',  u'3',  u'4',  u'5', u'6',      u'7', u'8',  u'9',
    u'9', u'-', u'/', u'.', u'-', u'年', u'月', u'日', u' ', u'\u3000', u'x', u'０', u'\0',
};

bool IsSpace(char16_t unit) { return talvok::IsSpaceAroundDate(unit); }

std::u16string_view Trimmed(std::u16string_view text, std::size_t& first) {
  first = 0;
  std::size_t last = text.size();
  while (first < last && IsSpace(text[first])) ++first;
  while (last > first && IsSpace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

void CheckDescribed(const DateReading& reading, std::u16string_view text) {
  if (reading.fault == DateFault::kNone) return;
  if (reading.offset > text.size()) Fail("offset past the end of the text", text);
  if (talvok::DescribeDateFault(reading, text).size == 0) Fail("a fault without a reason", text);
}

// The verdict `start` on the first units `kept` of `trimmed` against `whole`,
// the verdict on the text, in which `trimmed` starts `shift` units in. Text
// after the date at the end of the start stands at the first unit after it
// that is not a space.
bool SameVerdict(const DateReading& start, std::u16string_view kept, std::u16string_view trimmed,
                 const DateReading& whole, std::size_t shift) {
  std::size_t offset = start.offset;
  if (start.fault == DateFault::kTextAfterDate && offset == kept.size()) {
    while (offset < trimmed.size() && IsSpace(trimmed[offset])) ++offset;
  }
  return start.fault == whole.fault && offset + shift == whole.offset;
}

std::u16string RuleWriting(const talvok::CivilDate& date) {
  char16_t out[talvok::kMaxRuleDateLength];
  return std::u16string(out, talvok::WriteUpperDate(date, out));
}

void CheckUpper(std::u16string_view text) {
  std::size_t first = 0;
  const std::u16string_view trimmed = Trimmed(text, first);
  const DateReading bank = talvok::ReadUpperDate(text, DateForms::kAsTheBankTakes);
  const DateReading strict = talvok::ReadUpperDate(text, DateForms::kAsTheRuleWrites);
  CheckDescribed(bank, text);
  CheckDescribed(strict, text);
  if (strict.fault == DateFault::kNone && RuleWriting(strict.date) != trimmed)
    Fail("the strict form accepts what the rule does not write", text);
  if (bank.fault == DateFault::kNone) {
    if (talvok::CheckCivilDate(bank.date) != DateFault::kNone)
      Fail("accepted a date that is not", text);
    if (strict.fault != DateFault::kNone &&
        (!talvok::IsDateVariant(strict.fault) || strict.date != bank.date))
      Fail("the strict form refuses a date a bank takes, not as a variant", text);
  } else if (strict.fault != bank.fault || strict.offset != bank.offset) {
    Fail("the strict form refuses otherwise than a bank", text);
  }
  if (trimmed.size() > talvok::kMaxUpperDateLength) {
    if (bank.fault == DateFault::kNone) Fail("accepted a text longer than the limit", text);
    const std::u16string_view kept = trimmed.substr(0, talvok::kMaxUpperDateLength + 1);
    for (const DateReading* whole : {&bank, &strict}) {
      const DateForms forms =
          whole == &bank ? DateForms::kAsTheBankTakes : DateForms::kAsTheRuleWrites;
      if (!SameVerdict(talvok::ReadUpperDateStart(kept, forms), kept, trimmed, *whole, first))
        Fail("the first units of a long uppercase text give another verdict", text);
    }
  } else {
    (void)talvok::ReadUpperDateStart(trimmed, DateForms::kAsTheRuleWrites);
  }
}

void CheckDigits(std::u16string_view text) {
  std::size_t first = 0;
  const std::u16string_view trimmed = Trimmed(text, first);
  const DateReading reading = talvok::ReadDigitDate(text);
  CheckDescribed(reading, text);
  if (reading.fault == DateFault::kNone) {
    if (talvok::CheckCivilDate(reading.date) != DateFault::kNone)
      Fail("accepted a date that is not", text);
    const DateReading back =
        talvok::ReadUpperDate(RuleWriting(reading.date), DateForms::kAsTheRuleWrites);
    if (back.fault != DateFault::kNone || back.date != reading.date)
      Fail("the rule's writing does not read back as its date", text);
  }
  if (trimmed.size() > talvok::kMaxDigitDateLength) {
    if (reading.fault == DateFault::kNone) Fail("accepted a text longer than the limit", text);
    const std::u16string_view kept = trimmed.substr(0, talvok::kMaxDigitDateLength + 1);
    if (!SameVerdict(talvok::ReadDigitDateStart(kept), kept, trimmed, reading, first))
      Fail("the first units of a long digit date give another verdict", text);
  } else {
    (void)talvok::ReadDigitDateStart(trimmed);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string raw = talvok::fuzz::UnitsFromBytes(data, size);
  CheckUpper(raw);
  CheckDigits(raw);
  std::u16string upper;
  std::u16string digits;
  for (std::size_t i = 0; i < size; ++i) {
    upper += kUpperAlphabet[data[i] % std::size(kUpperAlphabet)];
    digits += kDigitAlphabet[data[i] % std::size(kDigitAlphabet)];
  }
  CheckUpper(upper);
  CheckDigits(digits);
  return 0;
}
