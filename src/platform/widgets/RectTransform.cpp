/*
 * Exposes the entity's local x and y as the anchored position; setting it keeps the local z.
 */
#include "platform/widgets/RectTransform.h"

#include "platform/core/Entity.h"

namespace td {

Vector2 RectTransform::anchoredPosition() const {
    return entity().localPosition().xy();
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    const Vector3 local = entity().localPosition();
    entity().SetLocalPosition({position.x, position.y, local.z});
}

}  // namespace td
