#pragma once
// The lives label: shows the game mode's lives every frame.

#include "match/EnemyWavesGameMode.h"

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/widgets/Text.h"

namespace game {

class UpdateEnemyCounterScript : public td::Component {
  public:
    td::Ref<EnemyWavesGameMode> ewGM;
    td::Ref<td::Text> text;

    void Start() override;
    void Update() override;

    static void Register(td::Registry& registry);
};

}  // namespace game
