/*
 * Writes the scaled radius and centre straight into the circle shape, which doubles as the record
 * of the last refresh.
 */
#include "platform/physics/CircleCollider2D.h"

#include "platform/core/Entity.h"

#include <algorithm>
#include <cmath>

namespace td {

bool CircleCollider2D::RefreshShape(Vector3 scale) {
    // Radius 0.5 at scale (2, -3) gives 1.5.
    const float r = std::max(radius * std::max(std::fabs(scale.x), std::fabs(scale.y)), 1e-4f);
    const b2Vec2 center{offset.x * scale.x, offset.y * scale.y};
    const bool changed = r != shape_.m_radius || center.x != shape_.m_p.x || center.y != shape_.m_p.y;
    shape_.m_radius = r;
    shape_.m_p = center;
    return changed;
}

}  // namespace td
