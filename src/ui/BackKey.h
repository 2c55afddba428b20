#pragma once
// The back key (Escape on a desktop, the back button on a phone): presses the first of its
// buttons that a player could press now, as a click on it would. A screen lists its own back
// button; a level lists the pause panel's resume button and then the pause button, so the key
// opens the pause panel and, while it is open, resumes. A screen without one ignores the key.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/widgets/Button.h"

#include <vector>

namespace td {
class Registry;
}

namespace game {

class BackKey : public td::Component {
  public:
    std::vector<td::Ref<td::Button>> buttons;

    void Update() override;

    static void Register(td::Registry& registry);

  private:
    void PressFirstAvailable();
};

}  // namespace game
