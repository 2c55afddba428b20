#pragma once
// A component that shows a sprite an animator may set, other than a SpriteRenderer: the widgets'
// Image. The animator finds it through this interface, since the render floor cannot name widgets.

#include "platform/render/SpriteRef.h"

namespace td {

class SpriteHolder {
  public:
    virtual SpriteRef& heldSprite() = 0;

  protected:
    SpriteHolder() = default;
    SpriteHolder(const SpriteHolder&) = default;
    SpriteHolder& operator=(const SpriteHolder&) = default;
    virtual ~SpriteHolder() = default;
};

}  // namespace td
