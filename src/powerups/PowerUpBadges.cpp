/*
 * Each frame, matches the badge entities to the running power-ups held by the GameManager, hides
 * the rest and packs the shown ones into a grid with their remaining time. The edit view events
 * only flip a flag; the next Update reads it and treats every power-up as not running while it is
 * set.
 */
#include "powerups/PowerUpBadges.h"

#include "app/GameManager.h"
#include "match/GameEventSystem.h"
#include "powerups/PowerUpsListUpdater.h"

#include "platform/core/Registry.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"

#include <string>

namespace game {

void PowerUpBadges::OnEnable() {
    GameEventSystem::OnStartEditView.Subscribe<&PowerUpBadges::BuildViewOpened>(*this);
    GameEventSystem::OnEndEditView.Subscribe<&PowerUpBadges::BuildViewClosed>(*this);
}

void PowerUpBadges::OnDisable() {
    GameEventSystem::OnStartEditView.Unsubscribe<&PowerUpBadges::BuildViewOpened>(*this);
    GameEventSystem::OnEndEditView.Unsubscribe<&PowerUpBadges::BuildViewClosed>(*this);
}

void PowerUpBadges::Update() {
    const GameManager* manager = GameManager::Instance();
    int shown = 0;
    for (std::size_t i = 0; i < badges.size(); ++i) {
        td::Entity* badge = badges[i].Get();
        if (!badge) continue;
        // The place in the list decides the type: index 0 is MachineGunDamage (1) and index 3
        // LaserDamage (4), as None takes 0. An empty reference is skipped without shifting the
        // types after it.
        const auto type = static_cast<PowerUp::PUType>(i + 1);
        const PowerUp* running =
            manager && !buildViewOpen_ ? manager->powerUps.IsPowerUpActive(type) : nullptr;
        // In the few seconds between the end of its time and the expiry check, it is over.
        if (running && RemainingSeconds(*running) <= 0) running = nullptr;
        if (badge->activeSelf() != (running != nullptr)) badge->SetActive(running != nullptr);
        if (!running) continue;
        if (auto* rect = badge->GetComponent<td::RectTransform>()) {
            const int across = columns > 0 ? columns : 1;
            // `shown` counts only visible badges, so hidden ones leave no gap. With 2 columns and
            // a step of (120, -42), the third visible badge has shown = 2: column 2 % 2 = 0, row 2
            // / 2 = 1, place (0, -42).
            const td::Vector2 place{step.x * static_cast<float>(shown % across),
                                    step.y * static_cast<float>(shown / across)};
            if (rect->anchoredPosition() != place) rect->SetAnchoredPosition(place);
        }
        static const std::string kNoSuffix;
        if (td::Entity* time = badge->Find("Time")) {
            if (auto* label = time->GetComponent<td::Text>())
                WriteRemainingTime(*label, RemainingSeconds(*running), kNoSuffix);
        }
        ++shown;
    }
}

void PowerUpBadges::Register(td::Registry& registry) {
    registry.Component<PowerUpBadges>("PowerUpBadges")
        .Field("badges", &PowerUpBadges::badges)
        .Field("columns", &PowerUpBadges::columns)
        .Field("step", &PowerUpBadges::step);
}

}  // namespace game
