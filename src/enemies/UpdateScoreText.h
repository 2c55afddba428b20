#pragma once
// The coins label (it shows coins, not a score): shows the game mode's coins every frame.

#include "match/TurretDefenseGameMode.h"

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/widgets/Text.h"

namespace game {

class UpdateScoreText : public td::Component {
  public:
    td::Ref<TurretDefenseGameMode> tdgm;
    td::Ref<td::Text> text;

    void Start() override;
    void Update() override;

    static void Register(td::Registry& registry);
};

}  // namespace game
