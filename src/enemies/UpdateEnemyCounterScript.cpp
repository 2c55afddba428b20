/*
 * Copies the game mode's lives into a label each frame and compares them with the number shown
 * before. A drop starts a countdown that drives the label's colour and size until it runs out.
 */
#include "enemies/UpdateEnemyCounterScript.h"

#include "match/GameMode.h"
#include "ui/LabelNumber.h"

#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"

#include <algorithm>

namespace game {
namespace {

constexpr td::Color kLostLifeColor{0.91f, 0.282f, 0.247f, 1};  // the palette's red

}  // namespace

void UpdateEnemyCounterScript::Start() {
    ewGM = GameMode::InstanceAs<EnemyWavesGameMode>();
    text = GetComponent<td::Text>();
    if (const td::Text* label = text.Get()) labelColor_ = label->color;
}

void UpdateEnemyCounterScript::Update() {
    const EnemyWavesGameMode* gameMode = ewGM.Get();
    td::Text* label = text.Get();
    if (!gameMode || !label) return;
    SetLabelNumber(*label, gameMode->lives);
    // The first frame has no earlier number, so shown_ holds the cue back. Another loss during the
    // cue restarts it at full length.
    if (shown_ && gameMode->lives < shownLives_) cueLeft_ = kLostLifeSeconds;
    shownLives_ = gameMode->lives;
    shown_ = true;
    if (cueLeft_ > 0) ShowLostLife(*label);
}

void UpdateEnemyCounterScript::ShowLostLife(td::Text& label) {
    // Stopping at exactly 0 lets the last step restore the label's own colour and size. With 0.6 s
    // left, strength is 0.5 and the scale 1.175.
    cueLeft_ = std::max(0.0f, cueLeft_ - td::Time::unscaledDeltaTime());
    const float strength = cueLeft_ / kLostLifeSeconds;  // 1 at the loss, 0 when it is over
    label.color = td::Color::Lerp(labelColor_, kLostLifeColor, strength);
    const float scale = 1 + (kLostLifeScale - 1) * strength;
    entity().SetLocalScale({scale, scale, 1});
}

void UpdateEnemyCounterScript::Register(td::Registry& registry) {
    registry.Component<UpdateEnemyCounterScript>("UpdateEnemyCounterScript");
}

}  // namespace game
