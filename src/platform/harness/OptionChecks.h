#pragma once
// Checks of command-line values given as text, before they are converted: a number must be
// finite and within its range, a count must be whole digits within its range. Each returns an
// empty text when the value is fine, otherwise what was expected (the command-line parser's
// validator convention).

#include <cstdint>
#include <string>

namespace td {

// A finite decimal number from `minimum` to `maximum`; `minimumAllowed` false excludes the minimum.
std::string CheckNumber(const std::string& text, double minimum, double maximum, bool minimumAllowed = true);

// A whole number written in decimal digits, from `minimum` to `maximum`.
std::string CheckCount(const std::string& text, std::uint64_t minimum, std::uint64_t maximum);

}  // namespace td
