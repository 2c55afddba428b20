/*
 * Works out how large a sprite appears and which way it faces from its own fields and the entity's
 * lossy scale.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/core/Entity.h"

#include <cmath>

namespace td {

Vector2 SpriteRenderer::worldSize() const {
    if (!sprite || pixelsPerUnit <= 0) return {};
    const Vector2Int pixels = sprite.pixelSize();
    const Vector3 scale = entity().lossyScale();
    // 256 pixels at 128 per unit with a scale of -2 give 256 / 128 * 2 = 4 units; the sign only
    // affects the flips.
    return {static_cast<float>(pixels.x) / pixelsPerUnit * std::fabs(scale.x),
            static_cast<float>(pixels.y) / pixelsPerUnit * std::fabs(scale.y)};
}

bool SpriteRenderer::drawnFlippedX() const {
    return flipX != (entity().lossyScale().x < 0);
}

bool SpriteRenderer::drawnFlippedY() const {
    return flipY != (entity().lossyScale().y < 0);
}

}  // namespace td
