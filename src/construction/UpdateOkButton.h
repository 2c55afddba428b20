#pragma once
// The confirm button's rule, refreshed every frame: it can be pressed exactly while the coins
// cover the building cost, so a confirmation never takes more coins than the player has.

#include "match/TurretDefenseGameMode.h"

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/widgets/Button.h"

namespace td {
class Registry;
}

namespace game {

class UpdateOkButton : public td::Component {
  public:
    td::Ref<TurretDefenseGameMode> tdgm;
    td::Ref<td::Button> button;

    void Start() override;
    void Update() override;

    static void Register(td::Registry& registry);
};

}  // namespace game
