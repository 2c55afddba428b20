#pragma once

#include "platform/physics/Collider2D.h"

#include <box2d/b2_circle_shape.h>

namespace td {

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;  // in the entity's units; scaled by the larger of its x and y scale

    const b2Shape& Shape() const override { return shape_; }
    bool RefreshShape(Vector3 scale) override;

  private:
    b2CircleShape shape_;
};

}  // namespace td
