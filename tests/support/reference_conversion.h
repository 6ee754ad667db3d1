// A second, deliberately different conversion used only to check the real
// one: it works on UTF-8 strings, pads the integer part to twelve digits and
// reads the three groups left to right, with the zero rules stated per group
// instead of tracked by flags.
#pragma once

#include <string>
#include <string_view>

namespace talvok::test {

// `amount` must be acceptable (digits, at most one point, 12 + 2 digits).
std::string ReferenceUpper(std::string_view amount);

}  // namespace talvok::test
