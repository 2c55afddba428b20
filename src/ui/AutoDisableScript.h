#pragma once
// Hides its entity before its first frame: the entity stays in the scene, inactive, until something
// shows it again. For panels authored visible that should start hidden.

#include "platform/core/Component.h"

namespace td {
class Registry;
}

namespace game {

class AutoDisableScript : public td::Component {
  public:
    void Start() override;

    static void Register(td::Registry& registry);
};

}  // namespace game
