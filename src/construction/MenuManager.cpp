/*
 * Slides the build menu's panel in and out and keeps its open button in step with it. Opening
 * hides the button; a plain close brings it back when the slide ends, while a close for building
 * leaves it hidden until the place or cancel event arrives. Both directions go through one slide
 * routine that holds the id of the running tween. Confirming and cancelling a build are handed to
 * MatchCommands.
 */
#include "construction/MenuManager.h"

#include "match/GameEventSystem.h"
#include "match/GameMode.h"
#include "match/MatchCommands.h"
#include "match/TurretDefenseGameMode.h"
#include "ui/ReducedMotion.h"

#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/engine/Engine.h"

namespace game {

// Each subscription here needs its counterpart in OnDisable(), with the same event and handler.
void MenuManager::OnEnable() {
    GameEventSystem::OnClosePanel.Subscribe<&MenuManager::CloseMenuAndThenBuild>(*this);
    GameEventSystem::OnPlaceTurrets.Subscribe<&MenuManager::EnableOpenButton>(*this);
    GameEventSystem::OnCancelTurrets.Subscribe<&MenuManager::EnableOpenButton>(*this);
    GameEventSystem::OnGameOver.Subscribe<&MenuManager::CloseMenuAtEnd>(*this);
    GameEventSystem::OnYouWin.Subscribe<&MenuManager::CloseMenuAtEnd>(*this);
}

void MenuManager::OnDisable() {
    GameEventSystem::OnClosePanel.Unsubscribe<&MenuManager::CloseMenuAndThenBuild>(*this);
    GameEventSystem::OnPlaceTurrets.Unsubscribe<&MenuManager::EnableOpenButton>(*this);
    GameEventSystem::OnCancelTurrets.Unsubscribe<&MenuManager::EnableOpenButton>(*this);
    GameEventSystem::OnGameOver.Unsubscribe<&MenuManager::CloseMenuAtEnd>(*this);
    GameEventSystem::OnYouWin.Unsubscribe<&MenuManager::CloseMenuAtEnd>(*this);
}

void MenuManager::Start() {
    inScreenPosition = {0, 0, 0};
    // One screen height below the resting place, taken once here: a height of 1080 gives a y of
    // -1080.
    outScreenPosition = {0, -static_cast<float>(td::Engine::Get().screenHeight()), 0};
    audioSource = GetComponent<td::AudioSource>();
    if (!list)
        td::Debug::Logf(td::LogLevel::Error, "MenuManager '{}' has no list panel to slide", entity().Path());
}

void MenuManager::OpenMenu() {
    // A missing game mode is only logged and the menu still opens; a match that has ended sends
    // the menu out instead.
    const auto* gameMode = GameMode::InstanceAs<TurretDefenseGameMode>();
    if (!gameMode) {
        td::Debug::LogError("No GameMode");
    } else if (gameMode->gameEnded) {
        CloseMenu();
        EnableOpenButton();
        return;
    }
    HideOpenButton();
    Slide(inScreenPosition.y, td::Ease::OutCirc, nullptr);
}

void MenuManager::CloseMenu() {
    // The end action runs later, when the slide is done, so it holds a Ref and looks the menu up
    // again rather than keeping a bare pointer.
    const td::Ref<MenuManager> self(this);
    Slide(outScreenPosition.y, td::Ease::InCirc, [self] {
        if (MenuManager* menu = self.Get()) menu->EnableOpenButton();
    });
}

// The open button is hidden while the menu is in view or on its way in (and during a build view,
// which the end closes too).
void MenuManager::CloseMenuAtEnd() {
    const td::Entity* button = openButton.Get();
    // An active open button means the menu is already out, so there is nothing to slide.
    if (button && !button->activeSelf()) CloseMenu();
}

void MenuManager::CloseMenuAndThenBuild() {
    // No end action here: EnableOpenButton() comes from OnPlaceTurrets or OnCancelTurrets once the
    // build view is settled.
    Slide(outScreenPosition.y, td::Ease::InCirc, nullptr);
}

void MenuManager::EnableOpenButton() {
    if (td::Entity* button = openButton.Get()) button->SetActive(true);
}

void MenuManager::HideOpenButton() {
    if (td::Entity* button = openButton.Get()) button->SetActive(false);
}

// One slide at a time: a new slide takes over from the running one (and drops its end action), so
// a menu reopened while it was closing does not bring the open button back over it.
void MenuManager::Slide(float toY, td::Ease ease, std::function<void()> onComplete) {
    td::RectTransform* panel = list.Get();
    // Without a panel the end action is not run either.
    if (!panel) return;
    td::TweenSystem& tweens = td::Engine::Get().tweens();
    tweens.Cancel(slide);
    auto builder = tweens.MoveLocalY(panel->entity(), toY, SlideSeconds(kSlideSeconds))
                       .SetEase(ease)
                       .SetIgnoreTimeScale(true);
    if (onComplete) builder.OnComplete(std::move(onComplete));
    // Kept so that the next slide can cancel this one.
    slide = builder.id();
}

void MenuManager::ConfirmTurrets() {
    // The sound plays only for a build that MatchCommands accepted.
    if (!MatchCommands::ConfirmBuild()) return;
    if (td::AudioSource* sound = audioSource.Get()) sound->Play();
}

void MenuManager::CancelTurrets() {
    MatchCommands::CancelBuild();
}

void MenuManager::Register(td::Registry& registry) {
    registry.Component<MenuManager>("MenuManager")
        .Field("openButton", &MenuManager::openButton)
        .Field("closeButton", &MenuManager::closeButton)
        .Field("list", &MenuManager::list)
        .Field("inScreenPosition", &MenuManager::inScreenPosition)
        .Field("outScreenPosition", &MenuManager::outScreenPosition)
        .State("audioSource", &MenuManager::audioSource)
        .Operation("OpenMenu", &MenuManager::OpenMenu)
        .Operation("CloseMenu", &MenuManager::CloseMenu)
        .Operation("ConfirmTurrets", &MenuManager::ConfirmTurrets)
        .Operation("CancelTurrets", &MenuManager::CancelTurrets);
}

}  // namespace game
