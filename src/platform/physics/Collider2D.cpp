/*
 * Registers a collider with Physics2D on activation and keeps the transform and bounds that
 * physics steps test. Point tests read the entity's present transform instead, so they can differ
 * from the last step.
 */
#include "platform/physics/Collider2D.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/physics/Physics2D.h"

#include <box2d/b2_shape.h>

namespace td {

Collider2D::~Collider2D() {
    // Remove reads only this base's fields, as the derived shape is already gone here.
    if (proxyIndex_ >= 0 && physics_) physics_->Remove(*this);
}

void Collider2D::OnEngineActivate() {
    physics_ = &world().services().Get<Physics2D>();
    physics_->Add(*this);
}

void Collider2D::OnEngineDeactivate() {
    world().services().Get<Physics2D>().Remove(*this);
}

void Collider2D::WorldTransform(b2Transform& transform) const {
    const Vector3 position = entity().position();
    const float radians = entity().rotation() * Mathf::Deg2Rad;
    transform.p = {position.x, position.y};
    // Most colliders never turn: sin(±0) is ±0 and cos(±0) is 1, without the calls.
    if (radians == 0) {
        transform.q.s = radians;
        transform.q.c = 1;
    } else {
        transform.q.Set(radians);
    }
}

bool Collider2D::UpdatePlacement(bool always) {
    const uint64_t stamp = entity().TransformStamp();
    // With the stamp unchanged, refreshing at the old scale still catches edited size, radius or
    // offset; a changed stamp goes straight to the new scale below.
    if (!always && stamp == placedStamp_ && !RefreshShape(placedScale_)) return false;
    placedStamp_ = stamp;
    placedScale_ = entity().lossyScale();
    RefreshShape(placedScale_);
    WorldTransform(stepTransform_);
    Shape().ComputeAABB(&stepBounds_, stepTransform_, 0);
    return true;
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    b2Transform transform;
    WorldTransform(transform);
    return Shape().TestPoint(transform, {point.x, point.y});
}

}  // namespace td
