#pragma once
// Removes its entity `time` seconds of game time after the entity's first frame; a paused game
// keeps it alive until it resumes. For short-lived effects.

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace td {
class Registry;
}

namespace game {

class AutoDestroyScript : public td::Component {
  public:
    float time = 0;

    void Start() override;

    static void Register(td::Registry& registry);

  private:
    td::Routine DestroyAfterTime();
};

}  // namespace game
