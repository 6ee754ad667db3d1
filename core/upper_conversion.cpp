#include "core/upper_conversion.h"

#include "core/amount_rules.h"

namespace talvok {

const char16_t WordTable[kWordCount][4] = {
    {u'\u96F6'}, {u'\u58F9'}, {u'\u8D30'}, {u'\u53C1'}, {u'\u8086'},  // 零壹贰叁肆
    {u'\u4F0D'}, {u'\u9646'}, {u'\u67D2'}, {u'\u634C'}, {u'\u7396'},  // 伍陆柒捌玖
    {u'\u62FE'}, {u'\u4F70'}, {u'\u4EDF'},                            // 拾佰仟
    {u'\u5143'}, {u'\u89D2'}, {u'\u5206'}, {u'\u6574'},               // 元角分整
    {u'\u4E07'}, {u'\u4EBF'},                                         // 万亿
};

namespace {

enum Word : int { kZero = 0, kYuan = 13, kJiao = 14, kFen = 15, kZheng = 16 };

constexpr int PlaceUnit(int position) { return 9 + position; }  // 1..3: 拾佰仟
constexpr int SectionUnit(int section) { return 16 + section; }  // 1..2: 万亿

// Appends words one by one; every word of the table is one UTF-16 unit.
class WordWriter {
 public:
  explicit WordWriter(char16_t* out) : out_(out) {}
  void Append(int word) { out_[size_++] = WordTable[word][0]; }
  std::size_t size() const { return size_; }

 private:
  char16_t* out_;
  std::size_t size_ = 0;
};

}  // namespace

std::size_t ConvertAmountToUpper(std::u16string_view text,
                                 char16_t (&out)[kMaxUpperLength]) noexcept {
  if (text.empty() || !IsValidAmountText(text)) return 0;

  // A valid text has at most two digits after its point, so the point, if
  // any, is one of the last three units: no need to search the whole text.
  std::size_t point = std::u16string_view::npos;
  for (std::size_t back = 1; back <= kMaxFractionDigits + 1 && back <= text.size(); ++back) {
    if (text[text.size() - back] == u'.') point = text.size() - back;
  }
  std::u16string_view integer = text.substr(0, point);
  const bool has_fraction = point != std::u16string_view::npos;
  const std::u16string_view fraction =
      has_fraction ? text.substr(point + 1) : std::u16string_view();

  std::size_t first = 0;
  while (first < integer.size() && integer[first] == u'0') ++first;
  integer.remove_prefix(first);

  WordWriter writer(out);
  bool first_group_done = false;
  bool zero_group_seen = false;
  std::size_t n = integer.size();
  std::size_t read = 0;
  while (n > 0) {
    const std::size_t g = n % 4 == 0 ? 4 : n % 4;
    const int section = static_cast<int>((n - 1) / 4);
    const char16_t* const digits = integer.data() + read;
    read += g;
    n -= g;

    // k counts the digits from the group's first non-zero one on: the group
    // read as a number v has k digits.
    std::size_t lead = 0;
    while (lead < g && digits[lead] == u'0') ++lead;
    const std::size_t k = g - lead;
    if (k == 0) {
      zero_group_seen = true;
      first_group_done = true;
      continue;
    }
    // A full group after an all-zero group, or a later group with leading
    // zeros, is introduced by one 零; an all-zero group before the latter is
    // accounted for by that same 零.
    if (k == 4 && zero_group_seen) {
      writer.Append(kZero);
      zero_group_seen = false;
    } else if (first_group_done && k < 4) {
      writer.Append(kZero);
    }
    first_group_done = true;

    // Written from the highest digit down, which gives the same words as
    // building from the lowest digit up: a run of zeros between non-zero
    // digits is one 零, zeros below the last non-zero digit are nothing.
    bool zero_run = false;
    for (std::size_t i = lead; i < g; ++i) {
      const int d = digits[i] - u'0';
      if (d == 0) {
        zero_run = true;
        continue;
      }
      if (zero_run) writer.Append(kZero);
      zero_run = false;
      writer.Append(d);
      const int place = static_cast<int>(g - 1 - i);
      if (place > 0) writer.Append(PlaceUnit(place));
    }
    if (section > 0) writer.Append(SectionUnit(section));
  }
  if (writer.size() == 0) writer.Append(kZero);
  writer.Append(kYuan);

  if (fraction.empty()) {
    writer.Append(kZheng);
    return writer.size();
  }
  const int d1 = fraction[0] - u'0';
  const int d2 = fraction.size() > 1 ? fraction[1] - u'0' : 0;
  if (d1 != 0) {
    writer.Append(d1);
    writer.Append(kJiao);
  } else if (d2 != 0) {
    writer.Append(kZero);
  }
  if (d2 != 0) {
    writer.Append(d2);
    writer.Append(kFen);
  } else {
    writer.Append(kZheng);
  }
  return writer.size();
}

std::u16string ConvertAmountToUpper(std::u16string_view text) {
  char16_t buffer[kMaxUpperLength];
  const std::size_t length = ConvertAmountToUpper(text, buffer);
  return std::u16string(buffer, length);
}

}  // namespace talvok
