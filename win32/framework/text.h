// The dialogs hold wide strings; the amount logic works on UTF-16. Both are
// 16-bit on Windows, so crossing over is a plain copy at the edge.
#pragma once

#include <string>
#include <string_view>

namespace talvok {

inline std::u16string ToU16(std::wstring_view text) {
  return std::u16string(text.begin(), text.end());
}

inline std::wstring FromU16(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}

}  // namespace talvok
