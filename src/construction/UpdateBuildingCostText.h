#pragma once
// The building-cost label, refreshed every frame: the cost of the previews not yet paid for, in
// brackets ("(150)", "(0)" when nothing is pending).

#include "match/TurretDefenseGameMode.h"

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/widgets/Text.h"

namespace td {
class Registry;
}

namespace game {

class UpdateBuildingCostText : public td::Component {
  public:
    td::Ref<TurretDefenseGameMode> tdgm;
    td::Ref<td::Text> text;

    void Start() override;
    void Update() override;

    static void Register(td::Registry& registry);
};

}  // namespace game
