#include "tests/support/reference_conversion.h"

namespace talvok::test {
namespace {

const char* const kDigit[] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
const char* const kPlace[] = {"仟", "佰", "拾", ""};  // by index in a 4-digit group
const char* const kSection[] = {"亿", "万", ""};      // by group index of three

// One 4-digit group read left to right: a zero run between two non-zero
// digits says 零 once; zeros at either end say nothing.
std::string GroupWords(std::string_view four) {
  std::string out;
  bool seen_nonzero = false;
  bool zero_since = false;
  for (int i = 0; i < 4; ++i) {
    const int d = four[i] - '0';
    if (d == 0) {
      zero_since = seen_nonzero;
      continue;
    }
    if (zero_since) out += kDigit[0];
    out += kDigit[d];
    out += kPlace[i];
    seen_nonzero = true;
    zero_since = false;
  }
  return out;
}

}  // namespace

std::string ReferenceUpper(std::string_view amount) {
  if (amount.empty()) return "";
  const auto point = amount.find('.');
  const std::string_view integer = amount.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : amount.substr(point + 1);

  const std::string padded = std::string(12 - integer.size(), '0') + std::string(integer);
  std::string out;
  bool any_before = false;           // a non-zero group has been said
  bool previous_group_zero = false;  // the group just before was all zeros
  for (int g = 0; g < 3; ++g) {
    const std::string_view four = std::string_view(padded).substr(g * 4, 4);
    if (four == "0000") {
      previous_group_zero = any_before;
      continue;
    }
    // After the first said group, a group is introduced by 零 when it starts
    // with a zero or follows an all-zero group.
    if (any_before && (four[0] == '0' || previous_group_zero)) out += kDigit[0];
    out += GroupWords(four);
    out += kSection[g];
    any_before = true;
    previous_group_zero = false;
  }
  if (out.empty()) out = kDigit[0];
  out += "元";

  const int jiao = fraction.size() > 0 ? fraction[0] - '0' : 0;
  const int fen = fraction.size() > 1 ? fraction[1] - '0' : 0;
  if (jiao != 0) out += std::string(kDigit[jiao]) + "角";
  if (fen != 0) {
    if (jiao == 0) out += kDigit[0];
    out += std::string(kDigit[fen]) + "分";
  } else {
    out += "整";
  }
  return out;
}

}  // namespace talvok::test
