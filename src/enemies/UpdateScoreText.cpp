/*
 * Copies the game mode's coin count into the label each frame; Start fetches both references once,
 * and Update does nothing while the mode or the text component is missing.
 */
#include "enemies/UpdateScoreText.h"

#include "ui/LabelNumber.h"
#include "match/GameMode.h"

#include "platform/core/Registry.h"

namespace game {

void UpdateScoreText::Start() {
    tdgm = GameMode::InstanceAs<TurretDefenseGameMode>();
    text = GetComponent<td::Text>();
}

void UpdateScoreText::Update() {
    const TurretDefenseGameMode* gameMode = tdgm.Get();
    td::Text* label = text.Get();
    if (gameMode && label) SetLabelNumber(*label, gameMode->coins);
}

void UpdateScoreText::Register(td::Registry& registry) {
    registry.Component<UpdateScoreText>("UpdateScoreText");
}

}  // namespace game
