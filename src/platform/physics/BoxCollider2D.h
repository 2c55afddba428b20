#pragma once

#include "platform/physics/Collider2D.h"

#include <box2d/b2_polygon_shape.h>

namespace td {

class BoxCollider2D : public Collider2D {
  public:
    Vector2 size{1, 1};  // in the entity's units, scaled by its scale

    const b2Shape& Shape() const override { return shape_; }
    bool RefreshShape(Vector3 scale) override;

  private:
    b2PolygonShape shape_;
    Vector2 builtSize_{-1, -1};
    Vector2 builtOffset_;
};

}  // namespace td
