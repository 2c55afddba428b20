/*
 * Both checks build the refusal text first, parse with from_chars, and return that text on any
 * failed test or an empty string on success.
 */
#include "platform/harness/OptionChecks.h"

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <cmath>

namespace td {

std::string CheckNumber(const std::string& text, double minimum, double maximum, bool minimumAllowed) {
    const std::string expected =
        minimumAllowed
            ? fmt::format("expected a number from {} to {}, got '{}'", minimum, maximum, text)
            : fmt::format("expected a number above {} and up to {}, got '{}'", minimum, maximum, text);
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars reads "nan" and "inf" as numbers and reports overflow as out of range.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) return expected;
    // With minimum 0, the text "0" passes only if the minimum is allowed.
    const bool aboveMinimum = minimumAllowed ? value >= minimum : value > minimum;
    if (!aboveMinimum || value > maximum) return expected;
    return {};
}

std::string CheckCount(const std::string& text, std::uint64_t minimum, std::uint64_t maximum) {
    const std::string expected =
        fmt::format("expected a whole number from {} to {}, got '{}'", minimum, maximum, text);
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    // With a range of 1 to 10, "007" passes as 7, while "+7", " 7" and the empty text fail here.
    const bool digitsOnly = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // A number too large for 64 bits sets error, so it is refused rather than wrapped.
    if (!digitsOnly || error != std::errc() || stop != end || value < minimum || value > maximum)
        return expected;
    return {};
}

}  // namespace td
