/*
 * Turns a text alignment into a point of the rect, and counts lines.
 */
#include "platform/widgets/Text.h"

#include <algorithm>

namespace td {

Vector2 TextAnchorPoint(TextAnchor anchor) {
    const int index = static_cast<int>(anchor);
    // MiddleRight is 5: column 2/2 = 1 and row 1/2, giving (1, 0.5).
    const float column = static_cast<float>(index % 3) / 2;
    const float row = static_cast<float>(index / 3) / 2;
    return {column, 1 - row};
}

int Text::lineCount() const {
    if (text.empty()) return 0;
    // A trailing '\n' opens one more line, so "a\n" counts 2.
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace td
