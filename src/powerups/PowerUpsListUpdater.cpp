/*
 * Writes the power-up buttons' labels and turns a press into an activation. Update passes each
 * button that still exists to UpdateButton, which asks the match's PowerUpsController whether that
 * button's type is running and picks the countdown or the offered duration. A press goes through
 * ActivatePowerUp, which stores the type in nextType_ and asks for the advertisement; the reward
 * callback, ActivatePowerUpEvent, reads nextType_ back and activates it. The two halves share
 * nothing but that field, so it must be set before the advertisement is requested.
 */
#include "powerups/PowerUpsListUpdater.h"

#include "app/GameManager.h"
#include "powerups/Epoch.h"
#include "powerups/PowerUpUIInfo.h"
#include "powerups/PowerUpsController.h"
#include "ui/AdCallback.h"
#include "ui/TranslationManager.h"
#include "ui/UIScript.h"

#include "platform/ads/AdvertisingService.h"
#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/engine/Engine.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

namespace game {

namespace {

template <typename... Args>
void WriteLabel(td::Text& label, fmt::format_string<Args...> format, Args&&... args) {
    // Formatting goes through a stack buffer, and format_to_n stops at its 128 characters, so a
    // longer text is cut instead of overrunning. The returned end marks what was written, which is
    // why no terminator is needed.
    std::array<char, 128> buffer{};
    const auto end = fmt::format_to_n(buffer.data(), buffer.size(), format, std::forward<Args>(args)...).out;
    label.text.assign(buffer.data(), end);
}

}  // namespace

std::int64_t RemainingSeconds(const PowerUp& powerUp) {
    // A negative duration counts as 0 minutes. For example, 3 minutes give a limit of 180 seconds,
    // and 50 elapsed seconds leave 130.
    const std::int64_t limit = std::max<std::int64_t>(powerUp.DurationInMinutes(), 0) * 60;
    return limit - Epoch::SecondsElapsed(powerUp.LastActivationTimeInSeconds());
}

void WriteRemainingTime(td::Text& label, std::int64_t remainingSeconds, const std::string& suffix) {
    const std::int64_t shown = std::max<std::int64_t>(remainingSeconds, 0);
    // 125 seconds with the suffix " left" read "02:05 left". Minutes are not folded into hours, so
    // 6000 seconds read 100:00.
    WriteLabel(label, "{:02}:{:02}{}", shown / 60, shown % 60, suffix);
}

void WriteDuration(td::Text& label, std::int64_t minutes, const std::string& suffix) {
    WriteLabel(label, "{}{}", minutes, suffix);
}

void PowerUpsListUpdater::Update() {
    const GameManager* manager = GameManager::Instance();
    if (!manager) {
        // Update runs every frame, so the flag keeps a missing manager from filling the log; it is
        // not reset afterwards.
        if (!reportedNoManager_) td::Debug::LogError("No GameManager");
        reportedNoManager_ = true;
        return;
    }
    for (const td::Ref<td::Button>& button : powerUpsButtonList) {
        if (td::Button* target = button.Get())
            UpdateButton(*target, manager->powerUps, manager->Translations);
    }
}

void PowerUpsListUpdater::UpdateButton(td::Button& button, const PowerUpsController& powerUps,
                                       const TranslationManager& translations) const {
    PowerUpUIInfo* info = button.GetComponent<PowerUpUIInfo>();
    td::Text* label = button.entity().GetComponentInChildren<td::Text>();
    // A button without its info component or without a text below it is skipped, and the others
    // are still updated.
    if (!info || !label) return;
    const PUType type = info->Type;
    if (const PowerUp* running = powerUps.IsPowerUpActive(type)) {
        // A missing translation leaves the old label text in place, but the active flag below is
        // still set.
        if (const std::string* remaining = translations.Get("remaining"))
            WriteRemainingTime(*label, RemainingSeconds(*running), *remaining);
        info->active = false;
    } else {
        if (const std::string* minutesUpgrade = translations.Get("minutesupgrade"))
            WriteDuration(*label, powerUps.GetPowerUpDuration(type), *minutesUpgrade);
        info->active = true;
    }
}

void PowerUpsListUpdater::ActivatePowerUp(int id) {
    if (id == 0) {
        // Clearing the stored type makes a reward that arrives later do nothing, as
        // ActivatePowerUpEvent returns on None.
        nextType_ = PUType::None;
        td::Debug::Log("Zero is not a valid id. Check PUType in PowerUp class to see the enum.");
        return;
    }
    td::Debug::Log(fmt::format("{}", id));
    // The reward callback takes no argument, so the type waits here until it runs. A later press
    // overwrites it.
    nextType_ = static_cast<PUType>(id);
    // The advertisement shows the turret family the power-up strengthens, where the service can
    // choose (its cards name the power-up types they are about).
    td::Engine& engine = td::Engine::Get();
    if (const td::EnumInfo* types = engine.registry().FindEnum(typeid(PUType))) {
        if (const std::string* name = types->NameOf(id)) engine.ads().AboutNextShow(*name);
    }
    UIScript::PlayRewardedAd(AdCallback(this, &PowerUpsListUpdater::ActivatePowerUpEvent));
}

void PowerUpsListUpdater::ActivatePowerUpEvent() {
    if (nextType_ == PUType::None) return;
    GameManager* manager = GameManager::Instance();
    if (!manager) {
        td::Debug::LogError("No GameManager");
        return;
    }
    manager->powerUps.ActivatePowerUp(nextType_);
}

void PowerUpsListUpdater::Register(td::Registry& registry) {
    registry.Component<PowerUpsListUpdater>("PowerUpsListUpdater")
        .Field("powerUpsButtonList", &PowerUpsListUpdater::powerUpsButtonList)
        .Property("nextType", &PowerUpsListUpdater::nextType)
        .Operation("ActivatePowerUp", &PowerUpsListUpdater::ActivatePowerUp);
}

}  // namespace game
