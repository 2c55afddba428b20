#pragma once
// The layout of a widget inside its parent's rect. Anchors are fractions of the parent rect
// ((0, 0) bottom-left, (1, 1) top-right); equal anchors pin the widget to a point, apart ones
// stretch it. The anchored position — the pivot's offset from the anchor point — is the entity's
// local position x/y, so moving or tweening the local position slides the widget; the local scale
// scales it about its pivot. Rotation is not applied to widgets.

#include "platform/core/Component.h"
#include "platform/core/LayoutStamp.h"
#include "platform/core/Math.h"
#include "platform/widgets/WidgetKinds.h"

namespace td {

class RectTransform : public Component {
  public:
    RectTransform() { AddEngineKind(WidgetKind::kRectTransform); }

    LayoutValue<Vector2> anchorMin = Vector2{0.5f, 0.5f};
    LayoutValue<Vector2> anchorMax = Vector2{0.5f, 0.5f};
    LayoutValue<Vector2> pivot = Vector2{0.5f, 0.5f};
    // The size minus the anchors' span: the size itself for point anchors, the margins' sum
    // (negative to inset) for stretched ones.
    LayoutValue<Vector2> sizeDelta = Vector2{100, 100};

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 position);
};

}  // namespace td
