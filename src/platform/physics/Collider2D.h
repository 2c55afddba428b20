#pragma once
// A 2D collider: a circle or a box on its entity, optionally a trigger. While active and enabled
// it owns one proxy in the physics broadphase; disabling, deactivating or destroying it drops its
// overlaps without an end-of-overlap report.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstdint>

#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>

class b2Shape;

namespace td {

class Physics2D;

class Collider2D : public Component {
  public:
    bool isTrigger = false;
    Vector2 offset;

    ~Collider2D() override;

    // The physics' id of this collider while it is registered; -1 otherwise.
    int proxyIndex() const { return proxyIndex_; }
    uint64_t serial() const { return serial_; }
    // Whether a world point lies inside the collider now.
    bool OverlapPoint(Vector2 point) const;

    void OnEngineActivate() override;
    void OnEngineDeactivate() override;

    // The shape in the entity's frame and where it stands now (for the physics).
    virtual const b2Shape& Shape() const = 0;
    void WorldTransform(b2Transform& transform) const;
    // Brings the shape up to date with its fields at the entity's world scale; false if nothing
    // changed.
    virtual bool RefreshShape(Vector3 scale) = 0;

    // Registered with the physics under this serial (a re-registered collider is a new party).
    bool IsRegisteredAs(uint64_t serial) const { return proxyIndex_ >= 0 && serial_ == serial; }

  private:
    friend class Physics2D;
    Physics2D* physics_ = nullptr;  // the physics it registers with, kept for its destruction
    int proxyIndex_ = -1;
    int tree_ = -1;      // the layer tree holding the proxy
    uint32_t slot_ = 0;  // its place in the physics' dense data while registered
    uint64_t serial_ = 0;
    // Where the collider stood at the last physics step; every test of that step reads these.
    // Recomputed only when the entity's transform or the shape's fields changed (or `always`);
    // false when it stands as before.
    bool UpdatePlacement(bool always);
    b2Transform stepTransform_;
    b2AABB stepBounds_;
    uint64_t placedStamp_ = 0;  // the entity's transform stamp that stepTransform_ follows
    Vector3 placedScale_;
    b2Vec2 lastPosition_{0, 0};  // where it stood at the step before, for the broadphase's prediction
};

}  // namespace td
