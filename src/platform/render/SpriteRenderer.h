#pragma once
// Draws a sprite at its entity in the world. The renderer is on when the component is enabled on
// an active entity; the backend draws renderers by sortingOrder, then in creation order.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/SpriteRef.h"

namespace td {

class SpriteRenderer : public Component {
  public:
    static constexpr float kDefaultPixelsPerUnit = 128;

    SpriteRef sprite;
    Color color = Color::White();  // tint and alpha
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;
    float pixelsPerUnit = kDefaultPixelsPerUnit;

    // The sprite's size in world units: its pixel size / pixelsPerUnit, times the entity's lossy
    // scale (a negative scale mirrors; the size stays positive). Zero without a sprite.
    Vector2 worldSize() const;
    // Mirrored on an axis by a flip flag or a negative scale, but not both.
    bool drawnFlippedX() const;
    bool drawnFlippedY() const;
};

}  // namespace td
