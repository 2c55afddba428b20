/*
 * Offers the next round early and shows what the call pays. Update asks RoundMayBeCalled each
 * frame, and its answer drives the button's visibility, the bonus text and the N key alike. Show
 * and ShowBonus remember their last value, so an unchanged frame touches no widget.
 */
#include "enemies/CallRoundButton.h"

#include "match/GameMode.h"
#include "match/MatchCommands.h"
#include "match/TurretDefenseGameMode.h"

#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

#include <fmt/format.h>

namespace game {

void CallRoundButton::Start() {
    if (td::Entity* director = td::Engine::Get().world().FindWithTag(kDirectorTag))
        director_ = director->GetComponent<EnemyWaveMaker>();
    Show(RoundMayBeCalled());
}

bool CallRoundButton::RoundMayBeCalled() const {
    const EnemyWaveMaker* director = director_.Get();
    const auto* match = GameMode::InstanceAs<TurretDefenseGameMode>();
    // A time scale of 0 means the game is paused.
    return director && director->SecondsToNextRound() && !(match && match->gameEnded) &&
           td::Time::timeScale() != 0;
}

void CallRoundButton::Update() {
    const bool callable = RoundMayBeCalled();
    Show(callable);
    if (!callable) return;
    // RoundMayBeCalled has just found the director, hence no second check here.
    ShowBonus(director_->EarlyCallBonus());
    td::Button* pressed = button.Get();
    // The key goes through the button's own click, so it does nothing while the button is not
    // interactable.
    if (td::Input::GetKeyDown(td::KeyCode::N) && pressed && pressed->IsInteractable())
        pressed->InvokeOnClick();
}

void CallRoundButton::CallNextRound() {
    MatchCommands::CallNextRound();
    // Updates the button at once instead of waiting for the next Update.
    Show(RoundMayBeCalled());
}

void CallRoundButton::Show(bool shown) {
    // `shown_` starts true, so the button has to be authored active.
    if (shown == shown_) return;
    shown_ = shown;
    if (td::Button* shownButton = button.Get()) shownButton->entity().SetActive(shown);
}

// Rewritten only when the figure changes: the label is not rebuilt every frame.
void CallRoundButton::ShowBonus(std::int32_t bonus) {
    // The initial -1 lets a first bonus of 0 through, written as "+0".
    if (bonus == shownBonus_) return;
    shownBonus_ = bonus;
    if (td::Text* label = bonusText.Get()) label->text = fmt::format("+{}", bonus);
}

void CallRoundButton::Register(td::Registry& registry) {
    registry.Component<CallRoundButton>("CallRoundButton")
        .Field("button", &CallRoundButton::button)
        .Field("bonusText", &CallRoundButton::bonusText)
        .Operation("CallNextRound", &CallRoundButton::CallNextRound);
}

}  // namespace game
