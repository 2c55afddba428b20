#pragma once
// Asks every frame for its entity to be removed `timeToDestroy` seconds of game time from now; the
// first request is the one that takes effect, so the entity goes that long after its first frame.

#include "platform/core/Component.h"

namespace td {
class Registry;
}

namespace game {

class DestroyAfterSeconds : public td::Component {
  public:
    float timeToDestroy = 0;

    void Update() override;

    static void Register(td::Registry& registry);
};

}  // namespace game
