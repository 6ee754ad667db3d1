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
  void Append(const char16_t* units, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out_[size_++] = units[i];
  }
  std::size_t size() const { return size_; }

 private:
  char16_t* out_;
  std::size_t size_ = 0;
};

// Words of one group of up to four digits, built from the front backwards:
// each piece goes in front of what is there.
class GroupText {
 public:
  void Prepend(int word) { units_[--begin_] = WordTable[word][0]; }
  const char16_t* data() const { return units_ + begin_; }
  std::size_t size() const { return kCapacity - begin_; }

 private:
  // Four digits with units, a run-zero and an introducing zero: at most 9.
  static constexpr std::size_t kCapacity = 12;
  char16_t units_[kCapacity] = {};
  std::size_t begin_ = kCapacity;
};

}  // namespace

std::size_t ConvertAmountToUpper(std::u16string_view text,
                                 char16_t (&out)[kMaxUpperLength]) noexcept {
  if (text.empty() || !IsValidAmountText(text)) return 0;

  const std::size_t point = text.find(u'.');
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
    unsigned v = 0;
    for (std::size_t i = 0; i < g; ++i) v = v * 10 + (integer[read + i] - u'0');
    read += g;

    GroupText group;
    int k = 0;
    if (v == 0) {
      zero_group_seen = true;
    } else {
      bool pending_zero = false;
      for (; v > 0; v /= 10, ++k) {
        const int d = static_cast<int>(v % 10);
        if (d != 0) {
          if (k > 0) group.Prepend(PlaceUnit(k));
          group.Prepend(d);
          pending_zero = true;
        } else if (pending_zero) {
          group.Prepend(kZero);
          pending_zero = false;
        }
      }
      if (k == 4 && zero_group_seen) {
        group.Prepend(kZero);
        zero_group_seen = false;
      }
    }
    // A later group with leading zeros is introduced by one 零; an all-zero
    // group before it has already been accounted for by that same 零.
    if (first_group_done && k > 0 && k < 4) {
      group.Prepend(kZero);
    } else {
      first_group_done = true;
    }
    writer.Append(group.data(), group.size());
    if (section > 0 && k > 0) writer.Append(SectionUnit(section));
    n -= g;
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
