/*
 * Looks up the game mode and its own text component once in Start, then writes the lives to the
 * label on each Update.
 */
#include "enemies/UpdateEnemyCounterScript.h"

#include "ui/LabelNumber.h"
#include "match/GameMode.h"

#include "platform/core/Registry.h"

namespace game {

void UpdateEnemyCounterScript::Start() {
    ewGM = GameMode::InstanceAs<EnemyWavesGameMode>();
    text = GetComponent<td::Text>();
}

void UpdateEnemyCounterScript::Update() {
    // Both are fetched anew each frame, and the update is skipped while either is missing.
    const EnemyWavesGameMode* gameMode = ewGM.Get();
    td::Text* label = text.Get();
    if (gameMode && label) SetLabelNumber(*label, gameMode->lives);
}

void UpdateEnemyCounterScript::Register(td::Registry& registry) {
    registry.Component<UpdateEnemyCounterScript>("UpdateEnemyCounterScript");
}

}  // namespace game
