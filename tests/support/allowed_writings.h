// Every way the rules for amounts on bills and vouchers allow an amount to be
// written in uppercase, generated from its digits. Written apart from the
// reader it checks: it places the optional 零 by the digits around each zero
// run instead of following the words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvok::test {

// `amount` in its normal form: the integer part without leading zeros (0 when
// it is zero), then, when 角 or 分 is named, a point and the decimals up to
// the last place named, never ending in a named 0 (1234.56, 1.5, 0.05, 100000,
// 0). Returns the writings in UTF-8, without 人民币 and spaces around, in
// simplified script; the first is the one Talvok writes.
std::vector<std::string> AllowedWritings(std::string_view amount);

// `writing` (UTF-8, simplified) with the words that have a traditional form
// written in it where `pick` says so: bit i % 64 for the i-th such word from
// the left. The default writes all of them in traditional script.
std::string InTraditionalScript(std::string_view writing, std::uint64_t pick = ~std::uint64_t{0});

// `text` (UTF-8) with every traditional form in simplified script.
std::string InSimplifiedScript(std::string_view text);

// Whether `text` (UTF-8) is an allowed writing of `amount` (in the normal
// form above), with spaces and 人民币 around it and words of either script as
// the rules allow.
bool IsAllowedWriting(std::string_view text, std::string_view amount);

// An acceptable amount text (digits, at most one point, 12 + 2 digits) in the
// normal form above: 012.30 gives 12.3, .05 gives 0.05, 0.00 gives 0.
std::string NormalAmount(std::string_view amount);

// `text` (UTF-8) without spaces (U+0020, U+3000) around it and without a
// leading 人民币 and its colon (: or ：), if present.
std::string StripSpacesAndPrefix(std::string_view text);

}  // namespace talvok::test
