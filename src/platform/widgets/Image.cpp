/*
 * Works out the part of a rect that an image covers: aspect fit first, then the fill cut.
 */
#include "platform/widgets/Image.h"

namespace td {
namespace {

Rect FitAspect(Rect rect, Vector2Int pixels) {
    // Avoids dividing by zero, leaving the rect unfitted.
    if (pixels.x <= 0 || pixels.y <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
    const float spriteAspect = static_cast<float>(pixels.x) / static_cast<float>(pixels.y);
    // A square sprite in a 200x100 rect becomes 100 wide, moved right by 50 to stay centred.
    if (rect.width / rect.height > spriteAspect) {
        const float width = rect.height * spriteAspect;
        return {rect.x + (rect.width - width) / 2, rect.y, width, rect.height};
    }
    const float height = rect.width / spriteAspect;
    return {rect.x, rect.y + (rect.height - height) / 2, rect.width, height};
}

}  // namespace

float Image::drawnFraction() const {
    return type == ImageType::Filled ? Mathf::Clamp01(fillAmount) : 1;
}

Rect Image::DrawnRect(Rect rect) const {
    Rect drawn = rect;
    if (preserveAspect && sprite && type != ImageType::Sliced) drawn = FitAspect(drawn, sprite.pixelSize());
    // Only the width shrinks, so the left edge stays put.
    drawn.width *= drawnFraction();
    return drawn;
}

}  // namespace td
