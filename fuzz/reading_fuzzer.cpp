// Fuzzes ReadUpperAmount and ReadUpperAmountStart.
//
// Each input is used three times: as raw UTF-16 units; with every byte
// picking one unit from a small alphabet of the words of amounts, their
// traditional forms and their look-alikes, so that near-misses are common;
// and as an acceptable amount, one of its allowed writings (with 人民币 and
// spaces or not, its words in either script as the bytes pick) and then a
// few edits of single units. On every text:
// - an accepted text is an allowed writing of the amount read, by the
//   generator of the test support library, and under the strict form it is
//   exactly what ConvertAmountToUpper writes for that amount;
// - a text the rules allow is refused by the strict form only as a variant;
// - a text longer than kMaxUpperReadLength (without the spaces around it) is
//   refused, and its first kMaxUpperReadLength + 1 units give the same
//   verdict through ReadUpperAmountStart;
// - read with signs, a text without 负 gets the same verdict, one accepted
//   with 负 reads without it as the same amount, and the promise on long
//   texts holds with kMaxSignedUpperReadLength;
// and every writing of the shaped amount reads back as that amount, with 负
// before it (after 人民币) as the negative amount when signs are read.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/upper_conversion.h"
#include "core/upper_reading.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/allowed_writings.h"
#include "tests/support/test_text.h"

namespace {

using talvok::ReadUpperAmount;
using talvok::ReadUpperAmountStart;
using talvok::UpperFault;
using talvok::UpperForms;
using talvok::UpperReading;
using talvok::UpperSigns;
using talvok::fuzz::Fail;
using talvok::test::U16;
using talvok::test::U8;

constexpr UpperForms kBothForms[] = {UpperForms::kAsTheRulesAllow, UpperForms::kAsTalvokWrites};

constexpr char16_t kAlphabet[] = {
    u'零', u'壹', u'贰', u'叁',     u'肆', u'伍', u'陆',     u'柒', u'捌', u'玖',
    u'零', u'零', u'壹',  // zeros and ones more often
    u'拾', u'佰', u'仟', u'万',     u'亿', u'元', u'圆',     u'角', u'分', u'整',
    u'正', u'拾', u'仟', u'万',     u'亿', u'元', u'角',     u'分', u'整',  // units more often
    u'人', u'民', u'币', u':',      u'：', u' ',  u'\u3000', u' ',  u'一', u'十',
    u'百', u'千', u'两', u'〇',     u'另', u'毛', u'念',     u'0',  // everyday numerals
    u'貳', u'參', u'陸', u'萬',     u'億', u'圓', u'幣',            // traditional forms
    u'\t', u'1',  u'\0', u'\xD800', u'叄', u'貮',                   // and other look-alikes
};

bool IsSpace(char16_t unit) { return unit == u' ' || unit == u'\u3000'; }

std::string Digits(const talvok::UpperAmount& amount) {
  char out[talvok::kMaxAmountDigitsLength];
  return std::string(out, talvok::FormatAmountDigits(amount, out));
}

// Whether the verdict `start` on the first units of `trimmed` is `whole`,
// the verdict on the text `trimmed` stands in `shift` units from its start.
// Text after the amount at the end of the start stands at the first unit
// after it that is not a space.
bool SameVerdict(const UpperReading& start, std::u16string_view kept, std::u16string_view trimmed,
                 const UpperReading& whole, std::size_t shift) {
  std::size_t offset = start.offset;
  if (start.fault == UpperFault::kTextAfterAmount && offset == kept.size()) {
    while (offset < trimmed.size() && IsSpace(trimmed[offset])) ++offset;
  }
  return start.fault == whole.fault && offset + shift == whole.offset;
}

bool SameReading(const UpperReading& a, const UpperReading& b) {
  if (a.fault != b.fault || a.offset != b.offset) return false;
  return a.fault != UpperFault::kNone || Digits(a.amount) == Digits(b.amount);
}

void CheckSigned(const std::u16string& text, std::u16string_view trimmed, std::size_t first) {
  constexpr UpperSigns kSigns = UpperSigns::kNegativeToo;
  const std::size_t sign = text.find_first_of(u"负負");
  for (UpperForms forms : kBothForms) {
    const UpperReading plain = ReadUpperAmount(text, forms);
    const UpperReading signs = ReadUpperAmount(text, forms, kSigns);
    if (sign == std::u16string::npos) {
      if (!SameReading(plain, signs)) Fail("signs change the verdict on a text without 负", text);
    } else if (signs.fault == UpperFault::kNone) {
      if (forms == UpperForms::kAsTalvokWrites) Fail("the strict form accepts 负", text);
      std::u16string without = text;
      without.erase(sign, 1);
      const UpperReading unsigned_reading = ReadUpperAmount(without, forms);
      if (!signs.amount.negative || unsigned_reading.fault != UpperFault::kNone ||
          "-" + Digits(unsigned_reading.amount) != Digits(signs.amount))
        Fail("a text with 负 does not read as its amount without 负, negative", text);
    } else {
      const talvok::UpperFaultText described = talvok::DescribeUpperFault(signs, text);
      const std::string_view reason = described.view();
      if (reason == "unknown fault" || reason.find('@') != std::string_view::npos)
        Fail("a fault without a description", text);
    }
    if (trimmed.size() > talvok::kMaxSignedUpperReadLength) {
      if (signs.fault == UpperFault::kNone) Fail("accepted a text longer than the limit", text);
      const std::u16string_view kept = trimmed.substr(0, talvok::kMaxSignedUpperReadLength + 1);
      if (!SameVerdict(ReadUpperAmountStart(kept, forms, kSigns), kept, trimmed, signs, first))
        Fail("the first units of a long text give another verdict, with signs", text);
    }
  }
}

void CheckText(const std::u16string& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsSpace(text[first])) ++first;
  while (last > first && IsSpace(text[last - 1])) --last;
  const std::u16string_view trimmed = std::u16string_view(text).substr(first, last - first);

  const UpperReading rules = ReadUpperAmount(text, UpperForms::kAsTheRulesAllow);
  const UpperReading strict = ReadUpperAmount(text, UpperForms::kAsTalvokWrites);
  for (const UpperReading* reading : {&rules, &strict}) {
    if (reading->fault == UpperFault::kNone) continue;
    if (reading->offset > text.size()) Fail("offset past the end of the text", text);
    const talvok::UpperFaultText described = talvok::DescribeUpperFault(*reading, text);
    const std::string_view reason = described.view();
    if (reason == "unknown fault" || reason.find('@') != std::string_view::npos ||
        reason.find('#') != std::string_view::npos)
      Fail("a fault without a description", text);
  }

  if (rules.fault == UpperFault::kNone) {
    const std::string digits = Digits(rules.amount);
    if (!talvok::test::IsAllowedWriting(U8(text), digits)) {
      std::fprintf(stderr, "text %s read as %s\n", U8(text).c_str(), digits.c_str());
      Fail("accepted a writing the rules do not allow", text);
    }
    if (strict.fault != UpperFault::kNone && !talvok::IsUpperVariant(strict.fault))
      Fail("the strict form refuses an allowed writing for a rule, not as a variant", text);
  }
  if (strict.fault == UpperFault::kNone) {
    if (rules.fault != UpperFault::kNone || Digits(rules.amount) != Digits(strict.amount))
      Fail("the strict form accepts what the rules refuse", text);
    const std::u16string talvok = talvok::ConvertAmountToUpper(U16(Digits(strict.amount)));
    if (trimmed != talvok) Fail("the strict form accepts a text Talvok does not write", text);
  }

  if (trimmed.size() > talvok::kMaxUpperReadLength) {
    if (rules.fault == UpperFault::kNone) Fail("accepted a text longer than the limit", text);
    const std::u16string_view kept = trimmed.substr(0, talvok::kMaxUpperReadLength + 1);
    for (UpperForms forms : kBothForms) {
      const UpperReading whole = ReadUpperAmount(text, forms);
      if (!SameVerdict(ReadUpperAmountStart(kept, forms), kept, trimmed, whole, first))
        Fail("the first units of a long text give another verdict", text);
      if (!IsSpace(kept.back()) &&
          !SameVerdict(ReadUpperAmount(kept, forms), kept, trimmed, whole, first))
        Fail("the first units of a long text, read whole, give another verdict", text);
    }
  } else {
    // Never a read past the end, whatever the view is cut from.
    (void)ReadUpperAmountStart(trimmed, UpperForms::kAsTheRulesAllow);
  }
  CheckSigned(text, trimmed, first);
}

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Next() { return next_ < size_ ? data_[next_++] : 0; }
  bool empty() const { return next_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

// An acceptable amount shaped from the bytes (zeros favoured, as the zero
// rules are where reading is subtle), written in one of its allowed forms,
// read back; then edited unit by unit and checked as any text.
void CheckShaped(const std::uint8_t* data, std::size_t size) {
  Bytes bytes(data, size);
  auto digit = [&]() {
    const std::uint8_t b = bytes.Next();
    return b < 100 ? '0' : static_cast<char>('1' + b % 9);
  };
  std::string amount;
  const int integer_digits = bytes.Next() % 13;
  for (int i = 0; i < integer_digits; ++i) amount += digit();
  const int fraction_shape = bytes.Next() % 4;  // 0: no point, 1..3: point + 0..2 digits
  if (fraction_shape > 0) amount += '.';
  for (int i = 1; i < fraction_shape; ++i) amount += digit();
  if (amount.empty()) amount = "0";

  const std::string normal = talvok::test::NormalAmount(amount);
  const std::u16string upper = talvok::ConvertAmountToUpper(U16(amount));
  for (UpperForms forms : kBothForms) {
    const UpperReading reading = ReadUpperAmount(upper, forms);
    if (reading.fault != UpperFault::kNone || Digits(reading.amount) != normal) {
      std::fprintf(stderr, "amount %s\n", amount.c_str());
      Fail("Talvok's own text does not read back as its amount", upper);
    }
  }

  const std::vector<std::string> writings = talvok::test::AllowedWritings(normal);
  const std::size_t choice = bytes.Next() % writings.size();
  const char* const prefixes[] = {"", "", "人民币", "人民币:", "人民币："};
  const std::size_t prefix = bytes.Next() % 5;
  const char* const spaces[] = {"", "", " ", "\u3000 "};
  const std::uint8_t around = bytes.Next();
  // Half the time, some words in traditional script: one byte picks which.
  const std::uint8_t script = bytes.Next();
  std::string words = std::string(prefixes[prefix]) + writings[choice];
  if (script % 2 != 0) {
    // The seven bits left, over and over, for the words that have a form.
    words = talvok::test::InTraditionalScript(words, (script >> 1) * 0x0102040810204081u);
  }
  const bool simplified = talvok::test::InSimplifiedScript(words) == words;
  std::u16string text = U16(std::string(spaces[around % 4]) + words + spaces[(around >> 2) % 4]);
  const UpperReading rules = ReadUpperAmount(text, UpperForms::kAsTheRulesAllow);
  if (rules.fault != UpperFault::kNone || Digits(rules.amount) != normal) {
    std::fprintf(stderr, "amount %s\n", normal.c_str());
    Fail("an allowed writing does not read back as its amount", text);
  }
  const bool talvoks = choice == 0 && prefixes[prefix][0] == '\0' && simplified;
  if ((ReadUpperAmount(text, UpperForms::kAsTalvokWrites).fault == UpperFault::kNone) != talvoks)
    Fail("the strict form does not accept exactly Talvok's writing", text);
  CheckText(text);

  // The same writing with 负 (or 負, as bit 5 says) before the words, when
  // bit 4 says so: the negative amount, or refused as a signed zero.
  if ((around >> 4) & 1) {
    const std::u16string sign = (around >> 5) & 1 ? u"負" : u"负";
    // After the spaces and 人民币 (in either script: as long in both).
    const std::size_t at = U16(spaces[around % 4]).size() + U16(prefixes[prefix]).size();
    std::u16string signed_text = text;
    signed_text.insert(at, sign);
    const UpperReading reading =
        ReadUpperAmount(signed_text, UpperForms::kAsTheRulesAllow, UpperSigns::kNegativeToo);
    const bool zero = normal == "0";
    if (zero ? reading.fault != UpperFault::kNegativeZero
             : reading.fault != UpperFault::kNone || Digits(reading.amount) != "-" + normal) {
      std::fprintf(stderr, "amount -%s\n", normal.c_str());
      Fail("a negative writing does not read back as its amount", signed_text);
    }
    CheckText(signed_text);
  }

  for (int edits = 0; edits < 4 && !bytes.empty(); ++edits) {
    const std::uint8_t op = bytes.Next();
    const std::size_t at = bytes.Next() % (text.size() + 1);
    const char16_t unit = kAlphabet[bytes.Next() % std::size(kAlphabet)];
    if (op % 3 == 0 && at < text.size()) {
      text.erase(at, 1);
    } else if (op % 3 == 1 || at == text.size()) {
      text.insert(at, 1, unit);
    } else {
      text[at] = unit;
    }
    CheckText(text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckText(talvok::fuzz::UnitsFromBytes(data, size));
  std::u16string text;
  for (std::size_t i = 0; i < size; ++i) text += kAlphabet[data[i] % std::size(kAlphabet)];
  CheckText(text);
  CheckShaped(data, size);
  return 0;
}
