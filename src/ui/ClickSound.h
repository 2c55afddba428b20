#pragma once
// The user interface's click: plays its entity's audio source whenever any button is clicked (by
// pointer, key or script), before the button does what it does. It lives with the application
// manager, so every screen and level clicks alike.

#include "platform/core/Component.h"

namespace td {
class Registry;
}

namespace game {

class ClickSound : public td::Component {
  public:
    void OnEnable() override;
    void OnDisable() override;

    static void Register(td::Registry& registry);

  private:
    int listener_ = 0;  // the UI's id of our click listener; 0 while disabled
};

}  // namespace game
