#pragma once
// Shows one of its pictures, chosen at random, in the image of its entity before the first frame.
// With no pictures the image keeps the sprite it was authored with.

#include "platform/core/Component.h"
#include "platform/render/SpriteRef.h"

#include <vector>

namespace td {
class Registry;
}

namespace game {

class SelectRandomImage : public td::Component {
  public:
    std::vector<td::SpriteRef> sprites;

    void Start() override;

    static void Register(td::Registry& registry);
};

}  // namespace game
