#include "tests/support/allowed_writings.h"

#include <algorithm>
#include <cstddef>

#include "tests/support/test_text.h"

namespace talvok::test {
namespace {

const char* const kDigit[] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
const char* const kPlaceUnit[] = {"", "拾", "佰", "仟"};  // by place inside a section

// The words of an amount written otherwise in traditional script, from the
// standard character tables: {simplified, traditional}.
const char16_t kScripts[][2] = {{u'贰', u'貳'}, {u'叁', u'參'}, {u'陆', u'陸'}, {u'万', u'萬'},
                                {u'亿', u'億'}, {u'圆', u'圓'}, {u'币', u'幣'}};

// Replaces each word of column `from` in `text` by its pair in column `to`,
// the i-th of them only where `pick` has bit i % 64.
std::string Transcribe(std::string_view text, int from, int to, std::uint64_t pick) {
  std::u16string units = U16(text);
  unsigned found = 0;
  for (char16_t& unit : units) {
    for (const auto& pair : kScripts) {
      if (unit == pair[from]) {
        if ((pick >> (found++ % 64)) & 1) unit = pair[to];
        break;
      }
    }
  }
  return U8(units);
}

// One position of the text and the words that may stand there; the first
// is Talvok's.
using Choices = std::vector<std::string>;

void Expand(const std::vector<Choices>& slots, std::size_t next, std::string& text,
            std::vector<std::string>& out) {
  if (next == slots.size()) {
    out.push_back(text);
    return;
  }
  const std::size_t length = text.size();
  for (const std::string& words : slots[next]) {
    text += words;
    Expand(slots, next + 1, text, out);
    text.resize(length);
  }
}

}  // namespace

std::vector<std::string> AllowedWritings(std::string_view amount) {
  const std::size_t point = amount.find('.');
  const std::string_view integer = amount.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : amount.substr(point + 1);

  // digit[p] is the digit at place p of the whole integer part, p = 0 for
  // the 元 place, 4 for 万, 8 for 亿.
  int digit[12] = {};
  for (std::size_t i = 0; i < integer.size() && i < 12; ++i) {
    digit[integer.size() - 1 - i] = integer[i] - '0';
  }

  std::vector<Choices> slots;
  int previous = -1;  // place of the last non-zero digit written
  for (int p = 11; p >= 0; --p) {
    if (digit[p] != 0) {
      if (previous > p + 1) {
        // A run of zeros between two digits says one 零, except that the
        // writer may leave it out, or add it, when the run ends at the 万
        // or the 亿 place. Talvok says it there only when the run covers a
        // whole section.
        if (p == 3 || p == 7) {
          const bool talvok = p == 3 && previous >= 8;
          slots.push_back(talvok ? Choices{"零", ""} : Choices{"", "零"});
        } else {
          slots.push_back({"零"});
        }
      }
      slots.push_back({std::string(kDigit[digit[p]]) + kPlaceUnit[p % 4]});
      previous = p;
    }
    if (p == 8 && (digit[11] | digit[10] | digit[9] | digit[8]) != 0) slots.push_back({"亿"});
    if (p == 4 && (digit[7] | digit[6] | digit[5] | digit[4]) != 0) slots.push_back({"万"});
  }
  if (previous < 0) slots.push_back({"零"});
  slots.push_back({"元", "圆"});

  const int jiao = fraction.size() > 0 ? fraction[0] - '0' : 0;
  const int fen = fraction.size() > 1 ? fraction[1] - '0' : 0;
  // The words from 角 on, when 角 is not 0.
  std::vector<Choices> from_jiao;
  if (jiao != 0) {
    from_jiao.push_back({std::string(kDigit[jiao]) + "角"});
    if (fraction.size() == 1) {
      from_jiao.push_back({"整", "正", ""});
    } else {
      from_jiao.push_back({std::string(kDigit[fen]) + "分"});
    }
  }
  if (fraction.empty()) {
    slots.push_back({"整", "正"});
  } else if (jiao != 0) {
    // Zeros that end at the 元 place of a non-zero amount may be said before 角.
    if (previous >= 0 && digit[0] == 0) slots.push_back({"", "零"});
    slots.insert(slots.end(), from_jiao.begin(), from_jiao.end());
  } else {
    slots.push_back({std::string("零") + kDigit[fen] + "分"});
  }

  std::vector<std::string> out;
  std::string text;
  Expand(slots, 0, text, out);
  // Under one yuan, the writing may also start at its first digit after
  // the point, without 零元 (and without the 零 a zero 角 says after 元).
  if (previous < 0 && (jiao != 0 || fen != 0)) {
    if (jiao == 0) from_jiao.push_back({std::string(kDigit[fen]) + "分"});
    Expand(from_jiao, 0, text, out);
  }
  return out;
}

std::string InTraditionalScript(std::string_view writing, std::uint64_t pick) {
  return Transcribe(writing, 0, 1, pick);
}

std::string InSimplifiedScript(std::string_view text) {
  return Transcribe(text, 1, 0, ~std::uint64_t{0});
}

bool IsAllowedWriting(std::string_view text, std::string_view amount) {
  const std::vector<std::string> allowed = AllowedWritings(amount);
  const std::string core = StripSpacesAndPrefix(InSimplifiedScript(text));
  return std::find(allowed.begin(), allowed.end(), core) != allowed.end();
}

std::string NormalAmount(std::string_view amount) {
  const std::size_t point = amount.find('.');
  std::string_view integer = amount.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : amount.substr(point + 1);
  while (!integer.empty() && integer.front() == '0') integer.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  std::string out = integer.empty() ? "0" : std::string(integer);
  if (!fraction.empty()) out += "." + std::string(fraction);
  return out;
}

std::string StripSpacesAndPrefix(std::string_view text) {
  const std::string_view kSpace = " ";
  const std::string_view kIdeographicSpace = "\u3000";
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (std::string_view space : {kSpace, kIdeographicSpace}) {
      if (text.substr(0, space.size()) == space) {
        text.remove_prefix(space.size());
        trimmed = true;
      }
      if (text.size() >= space.size() && text.substr(text.size() - space.size()) == space) {
        text.remove_suffix(space.size());
        trimmed = true;
      }
    }
  }
  const std::string_view kPrefix = "人民币";
  if (text.substr(0, kPrefix.size()) == kPrefix) {
    text.remove_prefix(kPrefix.size());
    for (std::string_view colon : {std::string_view(":"), std::string_view("：")}) {
      if (text.substr(0, colon.size()) == colon) {
        text.remove_prefix(colon.size());
        break;
      }
    }
  }
  return std::string(text);
}

}  // namespace talvok::test
