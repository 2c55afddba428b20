#pragma once
// The root of a screen-space widget tree. Its children are laid out in canvas units, which the
// canvas scales to the screen as a canvas scaler does: the factor follows the screen width against
// the reference width (matchWidthOrHeight 0), the height against the reference height (1), or a
// blend in between (on a log scale, so 0.5 treats a doubled width and a halved height alike).
// Canvases draw by sortingOrder, then in creation order; a canvas inside another canvas is laid
// out and drawn as part of it.

#include "platform/core/Component.h"
#include "platform/core/LayoutStamp.h"
#include "platform/core/Math.h"
#include "platform/widgets/WidgetKinds.h"

namespace td {

class Canvas : public Component {
  public:
    Canvas() { AddEngineKind(WidgetKind::kCanvas); }

    LayoutValue<Vector2> referenceResolution = Vector2{1280, 720};
    LayoutValue<float> matchWidthOrHeight = 0.0f;
    LayoutValue<int> sortingOrder = 0;

    // Screen pixels per canvas unit at the current screen size.
    float scaleFactor() const;
    // The canvas rect in canvas units: the screen size / scaleFactor.
    Vector2 size() const;
    // The same for a scale factor already worked out.
    Vector2 SizeAt(float factor) const;

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace td
