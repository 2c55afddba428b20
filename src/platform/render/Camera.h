#pragma once
// An orthographic camera looking down the view axis at its entity's position. Screen points are in
// pixels with the origin at the bottom-left corner, y up (as Input reports them); viewport points
// run from (0, 0) at the bottom-left to (1, 1) at the top-right. z carries the distance along the
// view axis: ScreenToWorldPoint gives camera z + point z, WorldToScreenPoint gives point z - camera z.
// The camera's rotation is not applied: the game's cameras only move and zoom.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace td {

class Camera : public Component {
  public:
    float orthographicSize = 5;  // half the view height in world units
    Color backgroundColor = {0.19f, 0.30f, 0.47f, 1};

    // Screen width / height.
    float aspect() const;
    // Half the view's width and height in world units.
    Vector2 halfExtents() const;

    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace td
