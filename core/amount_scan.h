// Helpers shared by the rules and the conversion; not part of the API.
#pragma once

#include <cstddef>

namespace talvok::detail {

// Where the point of an acceptable amount text can be: at most two digits
// follow it, so it is one of the last three units. Returns its index, or
// `size` when none of those is a point. A point further left, or a second
// one, is then a non-digit among the integer digits, for the caller to
// refuse. `size` must not be 0.
inline std::size_t FindPointNearEnd(const char16_t* s, std::size_t size) noexcept {
  if (s[size - 1] == u'.') return size - 1;
  if (size >= 2 && s[size - 2] == u'.') return size - 2;
  if (size >= 3 && s[size - 3] == u'.') return size - 3;
  return size;
}

}  // namespace talvok::detail
