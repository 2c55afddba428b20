#pragma once
// A sprite (or a plain colour when it has none) drawn in its RectTransform.
// Simple stretches the sprite over the rect; Sliced keeps sliceBorder sprite pixels of each edge
// unscaled (nine-slice panels and buttons); Filled shows the left fillAmount of the sprite, as a
// horizontal progress bar does. preserveAspect fits a Simple or Filled sprite inside the rect.

#include "platform/core/Math.h"
#include "platform/render/SpriteHolder.h"
#include "platform/render/SpriteRef.h"
#include "platform/widgets/Graphic.h"

namespace td {

enum class ImageType { Simple, Sliced, Filled };

class Image : public Graphic, public SpriteHolder {
  public:
    SpriteRef sprite;
    SpriteRef& heldSprite() override { return sprite; }
    ImageType type = ImageType::Simple;
    float fillAmount = 1;  // 0..1
    bool preserveAspect = false;
    float sliceBorder = 0;  // sprite pixels on each side, for Sliced

    // The part of `rect` (in screen pixels, any origin whose y grows with the rect's y) that the
    // image covers: fitted to the sprite's aspect when asked, cut to the fill when Filled.
    Rect DrawnRect(Rect rect) const;
    // The fraction of the sprite's width that is drawn (the fill for Filled, else 1).
    float drawnFraction() const;
};

}  // namespace td
