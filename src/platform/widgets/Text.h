#pragma once
// A text label in its RectTransform. Lines break at '\n'. The font size is in canvas units (the
// backend scales it with the canvas); at a text size above 100 % the window grows it as far as the
// rect holds, breaking lines at word gaps too when the rect has the height for that.

#include "platform/core/Math.h"
#include "platform/widgets/Graphic.h"

#include <string>

namespace td {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Where in its rect an anchor puts the text block: (0, 0) bottom-left to (1, 1) top-right.
Vector2 TextAnchorPoint(TextAnchor anchor);

class Text : public Graphic {
  public:
    Text() { color = {0.196f, 0.196f, 0.196f, 1}; }

    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;  // times the font's line height

    int lineCount() const;
};

}  // namespace td
