#pragma once
// Writing a number into a label every frame without allocating.

#include "platform/widgets/Text.h"

#include <fmt/format.h>

#include <array>
#include <cstdint>

namespace game {

// The label reads `value` in decimal (a minus sign when negative, no grouping).
inline void SetLabelNumber(td::Text& label, std::int32_t value) {
    std::array<char, 16> digits{};
    const auto end = fmt::format_to_n(digits.data(), digits.size(), "{}", value).out;
    label.text.assign(digits.data(), end);
}

}  // namespace game
