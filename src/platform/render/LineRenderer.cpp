/*
 * Guards access to the line's point list: reads and writes by index pass through ValidIndex, which
 * logs a bad index instead of touching memory.
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/Debug.h"
#include "platform/core/Entity.h"

#include <algorithm>

namespace td {

// A negative count empties the list; cast to size_t unclamped, -1 would become a huge size.
void LineRenderer::SetPositionCount(int count) {
    positions.resize(static_cast<size_t>(std::max(0, count)));
}

bool LineRenderer::ValidIndex(int index, const char* operation) const {
    if (index >= 0 && index < positionCount()) return true;
    Debug::Logf(LogLevel::Error, "LineRenderer.{}: index {} out of range (0..{}) on '{}'", operation, index,
                positionCount() - 1, entity().Path());
    return false;
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (ValidIndex(index, "SetPosition")) positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    return ValidIndex(index, "GetPosition") ? positions[static_cast<size_t>(index)] : Vector3{};
}

// A bad index yields the zero vector, which in local space still goes through the entity's
// transform.
Vector3 LineRenderer::WorldPosition(int index) const {
    const Vector3 point = GetPosition(index);
    return useWorldSpace ? point : entity().TransformPoint(point);
}

}  // namespace td
