#pragma once
// The level number of the level being played, as a two-digit label (01, 02, ... 12), set once
// before the first frame from the scene's game mode; 00 when the scene has none.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <cstdint>

namespace td {
class Registry;
class Text;
}  // namespace td

namespace game {

class UICurrentLevel : public td::Component {
  public:
    td::Ref<td::Text> currentLevel;

    void Start() override;

    std::int32_t shown() const { return temp; }

    static void Register(td::Registry& registry);

  private:
    std::int32_t temp = 0;
};

}  // namespace game
