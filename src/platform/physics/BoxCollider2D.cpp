/*
 * Rebuilds the box polygon only when its scaled size or centre differs from the last build.
 */
#include "platform/physics/BoxCollider2D.h"

#include "platform/core/Entity.h"

#include <algorithm>
#include <cmath>

namespace td {

bool BoxCollider2D::RefreshShape(Vector3 scale) {
    const Vector2 scaled{std::max(std::fabs(size.x * scale.x), 1e-4f),
                         std::max(std::fabs(size.y * scale.y), 1e-4f)};
    const Vector2 center{offset.x * scale.x, offset.y * scale.y};
    // builtSize_ starts negative and scaled never is, so the first call builds.
    if (scaled == builtSize_ && center == builtOffset_) return false;
    shape_.SetAsBox(scaled.x / 2, scaled.y / 2, {center.x, center.y}, 0);
    builtSize_ = scaled;
    builtOffset_ = center;
    return true;
}

}  // namespace td
