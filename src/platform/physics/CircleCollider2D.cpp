#include "platform/physics/CircleCollider2D.h"

#include "platform/core/Entity.h"

#include <algorithm>
#include <cmath>

namespace td {

bool CircleCollider2D::RefreshShape() {
    const Vector3 scale = entity().lossyScale();
    const float r = radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    const b2Vec2 center{offset.x * scale.x, offset.y * scale.y};
    const bool changed = r != shape_.m_radius || center.x != shape_.m_p.x || center.y != shape_.m_p.y;
    shape_.m_radius = std::max(r, 1e-4f);
    shape_.m_p = center;
    return changed;
}

}  // namespace td
