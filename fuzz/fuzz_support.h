// Small helpers shared by the fuzz targets: turning the fuzzer's bytes into
// UTF-16 text, and stopping with a readable message when a property fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace talvok::fuzz {

// Pairs of bytes, low byte first, as UTF-16 units; an odd last byte is dropped.
inline std::u16string UnitsFromBytes(const std::uint8_t* data, std::size_t size) {
  std::u16string text;
  text.reserve(size / 2);
  for (std::size_t i = 0; i + 1 < size; i += 2)
    text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  return text;
}

// The text as hexadecimal units, so a failure names its input even when the
// input is not printable.
inline std::string HexUnits(std::u16string_view text) {
  std::string out;
  char unit[8];
  for (char16_t c : text) {
    std::snprintf(unit, sizeof unit, "%04X ", static_cast<unsigned>(c));
    out += unit;
  }
  return out;
}

// libFuzzer treats abort() as a finding and keeps the input that caused it.
[[noreturn]] inline void Fail(const char* what, std::u16string_view text) {
  std::fprintf(stderr, "property failed: %s\n  input units: %s\n", what, HexUnits(text).c_str());
  std::abort();
}

}  // namespace talvok::fuzz
