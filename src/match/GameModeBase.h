#pragma once
// The base of every game mode: the component that holds one match's state in a level scene.

#include "platform/core/Component.h"

namespace td {
class Registry;
}

namespace game {

class GameModeBase : public td::Component {
  public:
    // A scene left while paused, slowed down or at fast speed must not leave the next scene
    // stopped or hurried.
    void OnDestroy() override;

    static void Register(td::Registry& registry);
};

}  // namespace game
