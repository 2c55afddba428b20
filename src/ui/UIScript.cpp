/*
 * Turns match events and button presses into panel visibility, time scale changes, scene
 * transitions and advertisements. OnEnable subscribes the handlers to GameEventSystem, and they
 * reach their panels by index through Panel. The end of a match starts routines that wait in real
 * time, because the time scale is being eased to 0 meanwhile. A win runs from OpenYouWinPanel
 * through the delayed ShowYouWinAd to ShowButtonsAfterAd; a loss can lead through Play5SecondsAd
 * back into the match. The delayed call finds its method by the name given in Register, so that
 * string and the method have to change together.
 */
#include "ui/UIScript.h"

#include "app/GameManager.h"
#include "app/LevelId.h"
#include "app/NextLevelInfo.h"
#include "app/SceneIndexer.h"
#include "match/EnemyWavesGameMode.h"
#include "match/GameEventSystem.h"
#include "match/GameMode.h"
#include "match/MatchCommands.h"
#include "match/TurretDefenseGameMode.h"
#include "ui/Initiate.h"
#include "ui/VeltoAdsHelper.h"

#include "platform/content/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

#include <fmt/format.h>

#include <string_view>

namespace game {
namespace {

constexpr std::string_view kContinueAdPlacement = "video";
constexpr std::string_view kRewardedAdPlacement = "rewardedVideo";
constexpr td::Color kRestartFadeColor{0, 0, 0, 1};
constexpr float kRestartFadeDamp = 1.0f;

// Children of the end-of-level panels that appear only after the advertisement.
constexpr int kFirstButtonAfterAd = 2;
// Both last indices are inclusive: children 2 to 4 of the level-won panel wait for the
// advertisement, and children 2 and 3 of the world-completed panel.
constexpr int kLastLevelWonButton = 4;
constexpr int kLastWorldCompletedButton = 3;

TurretDefenseGameMode* CurrentGameMode() {
    return GameMode::InstanceAs<TurretDefenseGameMode>();
}

// Without a game mode this is false, so PauseGame still works then.
bool MatchEnded() {
    const TurretDefenseGameMode* mode = CurrentGameMode();
    return mode && mode->gameEnded;
}

VeltoAdsHelper* AdvertisingHelper() {
    GameManager* manager = GameManager::Instance();
    if (!manager) {
        td::Debug::LogError("No GameManager");
        return nullptr;
    }
    VeltoAdsHelper* ads = manager->ads();
    if (!ads) td::Debug::LogError("No VeltoAdsHelper");
    return ads;
}

// The social page is a web address: a file:// (or any other) address set there is never opened.
bool IsWebAddress(std::string_view address) {
    // The comparison is case-sensitive, and the size check turns down a scheme with nothing after
    // it.
    for (const std::string_view scheme : {"https://", "http://"}) {
        if (address.size() > scheme.size() && address.starts_with(scheme)) return true;
    }
    return false;
}

void OpenAddress(const std::string& address, std::string_view what) {
    if (address.empty() || !td::Application::OpenURL(address)) {
        td::Debug::LogError(fmt::format("Could not open the {} '{}'", what, address));
    }
}

}  // namespace

void UIScript::Register(td::Registry& registry) {
    registry.Component<UIScript>("UIScript")
        .Field("UIGameObjects", &UIScript::UIGameObjects)
        .Operation("BroadcastPauseGame", &UIScript::BroadcastPauseGame)
        .Operation("UnpauseGame", &UIScript::UnpauseGame)
        .Operation("OpenWatchAdPanel", &UIScript::OpenWatchAdPanel)
        .Operation("CloseWatchAdPanel", &UIScript::CloseWatchAdPanel)
        .Operation("Play5SecondsAd", &UIScript::Play5SecondsAd)
        .Operation("RestartLevel", &UIScript::RestartLevel)
        .Operation("NextLevel", &UIScript::NextLevel)
        .Operation("LoadSceneByIndex", &UIScript::LoadSceneByIndex)
        .Operation("GoToTwitter", &UIScript::GoToTwitter)
        .Operation("GoToPrivacyPolicy", &UIScript::GoToPrivacyPolicy)
        .Operation("ExitGame", &UIScript::ExitGame)
        .Operation("ShowYouWinAd", &UIScript::ShowYouWinAd)
        .Operation("ShowButtonsAfterAd", &UIScript::ShowButtonsAfterAd);
}

void UIScript::OnEnable() {
    // A menu screen has no panels to show, so it stays out of the match's events. OnDisable makes
    // the same check, so UIGameObjects must not change between empty and filled while the
    // component is enabled.
    if (!HasPanels()) return;
    GameEventSystem::OnStartEditView.Subscribe<&UIScript::OpenMapUI>(*this);
    GameEventSystem::OnStartEditView.Subscribe<&UIScript::ShowOKCancelButtons>(*this);
    GameEventSystem::OnEndEditView.Subscribe<&UIScript::CloseMapUI>(*this);
    GameEventSystem::OnEndEditView.Subscribe<&UIScript::HideOKCancelButtons>(*this);
    GameEventSystem::OnGameOver.Subscribe<&UIScript::OpenGameOverPanel>(*this);
    GameEventSystem::OnYouWin.Subscribe<&UIScript::OpenYouWinPanel>(*this);
    GameEventSystem::OnPauseGame.Subscribe<&UIScript::PauseGame>(*this);
}

// Mirrors OnEnable line by line; a handler added there needs its counterpart here, or it stays
// subscribed after the component is disabled.
void UIScript::OnDisable() {
    if (!HasPanels()) return;
    GameEventSystem::OnStartEditView.Unsubscribe<&UIScript::OpenMapUI>(*this);
    GameEventSystem::OnStartEditView.Unsubscribe<&UIScript::ShowOKCancelButtons>(*this);
    GameEventSystem::OnEndEditView.Unsubscribe<&UIScript::CloseMapUI>(*this);
    GameEventSystem::OnEndEditView.Unsubscribe<&UIScript::HideOKCancelButtons>(*this);
    GameEventSystem::OnGameOver.Unsubscribe<&UIScript::OpenGameOverPanel>(*this);
    GameEventSystem::OnYouWin.Unsubscribe<&UIScript::OpenYouWinPanel>(*this);
    GameEventSystem::OnPauseGame.Unsubscribe<&UIScript::PauseGame>(*this);
}

// Hides the panels whatever their state in the scene, so that they appear only when a handler or
// button shows them. Empty entries are skipped.
void UIScript::Start() {
    for (const td::Ref<td::Entity>& panel : UIGameObjects) {
        if (td::Entity* entity = panel.Get()) entity->SetActive(false);
    }
}

// Null has two causes: an index outside the array, which is logged, and an entry that refers to no
// entity, which is not. Callers simply do nothing on null.
td::Entity* UIScript::Panel(int index) const {
    if (index < 0 || index >= static_cast<int>(UIGameObjects.size())) {
        td::Debug::LogError(fmt::format("UIScript on '{}': UIGameObjects has no entry {} (it has {})",
                                        entity().Path(), index, UIGameObjects.size()));
        return nullptr;
    }
    return UIGameObjects[static_cast<size_t>(index)].Get();
}

void UIScript::SetPanelActive(int index, bool active) const {
    if (td::Entity* panel = Panel(index)) panel->SetActive(active);
}

void UIScript::SetPanelChildrenActive(int index, int firstChild, int lastChild, bool active) const {
    const td::Entity* panel = Panel(index);
    if (!panel) return;
    // Clamps to the children the panel has. With 3 children, a request for 2 to 4 touches only
    // child 2; with none, last is -1 and the loop does not run.
    const int last = std::min(lastChild, panel->childCount() - 1);
    for (int child = firstChild; child <= last; ++child) panel->GetChild(child)->SetActive(active);
}

void UIScript::OpenMapUI() {
    SetPanelActive(kMapOverlay, true);
}

void UIScript::CloseMapUI() {
    SetPanelActive(kMapOverlay, false);
}

void UIScript::ShowOKCancelButtons() {
    SetPanelActive(kOkCancelButtons, true);
}

void UIScript::HideOKCancelButtons() {
    SetPanelActive(kOkCancelButtons, false);
}

void UIScript::OpenGameOverPanel() {
    // The other panels go at once, while this one follows after 1 second of real time. By then the
    // ease, at 0.4 per second, has brought a time scale of 1 down to about 0.6.
    StartRoutine(ActivateWithDelay(Panel(kGameOverPanel), kGameOverPanelDelay));
    SetPanelActive(kPausePanel, false);
    SetPanelActive(kOkCancelButtons, false);
    SetPanelActive(kContinueOfferPanel, false);
    StartRoutine(LerpTimeScale(0, kEndOfMatchEaseSpeed));
}

void UIScript::OpenYouWinPanel() {
    const TurretDefenseGameMode* mode = CurrentGameMode();
    if (!mode) td::Debug::LogError("No GameMode");
    const std::int32_t level = mode ? mode->currentLevel : 0;
    GameManager::Log(fmt::format("{}", level));
    // Winning level 7 still shows the level-won panel; level 8 shows the world-completed one.
    // Without a game mode the level counts as 0, so the player still gets a panel.
    if (level > kLastLevelWithNextLevel) {
        SetPanelActive(kWorldCompletedPanel, true);
        SetPanelChildrenActive(kWorldCompletedPanel, kFirstButtonAfterAd, kLastWorldCompletedButton, false);
    } else {
        SetPanelActive(kLevelWonPanel, true);
        SetPanelChildrenActive(kLevelWonPanel, kFirstButtonAfterAd, kLastLevelWonButton, false);
    }
    SetPanelActive(kPausePanel, false);
    SetPanelActive(kOkCancelButtons, false);
    StartRoutine(LerpTimeScale(0, kEndOfMatchEaseSpeed));
    // The 3 seconds outlast the ease to a standstill, which takes about 2.5, so the game has
    // stopped by the time the advertisement is requested.
    StartRoutine(CallFuncWithDelay("ShowYouWinAd", kYouWinAdDelay));
}

void UIScript::ShowYouWinAd() {
    VeltoAdsHelper* ads = AdvertisingHelper();
    const AdCallback showButtons(this, &UIScript::ShowButtonsAfterAd);
    // The same callback is given for all four outcomes, and a helper that is missing or does not
    // start an advertisement leads straight to the buttons. Otherwise the player would be left on
    // a panel without them.
    const bool started =
        ads && ads->ShowAd(kContinueAdPlacement, showButtons, showButtons, showButtons, showButtons);
    if (!started) ShowButtonsAfterAd();
}

// Does not know which of the two panels the win opened, so it reveals the children of both. The
// panels themselves are not activated here.
void UIScript::ShowButtonsAfterAd() {
    td::Debug::Log("ShowButtonsAfterAd");
    SetPanelChildrenActive(kLevelWonPanel, kFirstButtonAfterAd, kLastLevelWonButton, true);
    SetPanelChildrenActive(kWorldCompletedPanel, kFirstButtonAfterAd, kLastWorldCompletedButton, true);
}

// Only raises the event; the pause panel and the stopped time come from PauseGame, which is
// subscribed to it.
void UIScript::BroadcastPauseGame() {
    GameEventSystem::BroadcastPauseGame();
}

void UIScript::PauseGame() {
    // A finished match has its own panels and its own ease of the time scale, so a late pause must
    // not interfere.
    if (MatchEnded()) return;
    SetPanelActive(kPausePanel, true);
    td::Time::SetTimeScale(0);
}

// Unlike pausing, this changes the panel and the time scale directly and raises the event last, so
// listeners already find the time scale at 1.
void UIScript::UnpauseGame() {
    SetPanelActive(kPausePanel, false);
    td::Time::SetTimeScale(1);
    GameEventSystem::BroadcastUnPauseGame();
}

void UIScript::OpenWatchAdPanel() {
    SetPanelActive(kContinueOfferPanel, true);
    SetPanelActive(kGameOverPanel, false);
}

void UIScript::CloseWatchAdPanel() {
    SetPanelActive(kContinueOfferPanel, false);
    SetPanelActive(kGameOverPanel, true);
}

void UIScript::Play5SecondsAd() {
    VeltoAdsHelper* ads = AdvertisingHelper();
    if (!ads) return;
    // The first two outcomes both continue the match; only the third returns to the game-over
    // panel.
    const AdCallback succeeded(this, &UIScript::SuccessfulContinue5SecondsAd);
    ads->ShowAd(kContinueAdPlacement, succeeded, succeeded,
                AdCallback(this, &UIScript::FailedContinue5SecondsAd));
}

// The match is continued first because PauseGame does nothing while the mode's gameEnded is set.
// Pausing lets the player resume through the pause panel, and a time scale of 0 also ends an ease
// that is still running.
void UIScript::SuccessfulContinue5SecondsAd() {
    MatchCommands::ContinueAfterLoss();
    SetPanelActive(kContinueOfferPanel, false);
    SetPanelActive(kGameOverPanel, false);
    PauseGame();
}

void UIScript::FailedContinue5SecondsAd() {
    CloseWatchAdPanel();
}

void UIScript::RestartLevel() {
    // Fades back into the active scene by its name, so neither the scene index nor NextLevelInfo
    // is involved.
    Initiate::Fade(td::Engine::Get().scenes().activeScene().name, kRestartFadeColor, kRestartFadeDamp);
}

void UIScript::NextLevel() {
    const TurretDefenseGameMode* mode = CurrentGameMode();
    if (!mode) {
        td::Debug::LogError("No GameMode");
        return;
    }
    // The key of the following level of the same world.
    LoadSceneByIndex(LevelId{mode->currentWorld, mode->currentLevel + 1}.SceneKey());
}

void UIScript::LoadSceneByIndex(int key) {
    LoadSceneByKey(key);
}

void UIScript::LoadSceneByKey(int key) {
    const GameManager* manager = GameManager::Instance();
    if (!manager) {
        td::Debug::LogError("No GameManager");
        return;
    }
    // The key may come from button content or from NextLevel's sum, so it can lack a scene; the
    // current scene then stays.
    const SceneInfo* scene = manager->Scenes.Get(key);
    if (!scene) {
        td::Debug::LogError("Key does not exist.");
        return;
    }
    // A second tap while the first one's transition is closing changes nothing, not even the
    // level the loading screen will load.
    if (Initiate::RefusedWhileUnderWay(scene->SceneName())) return;
    NextLevelInfo::SetNextWorld(scene->WorldIndex());
    NextLevelInfo::SetNextLevel(scene->LevelIndex());
    Initiate::LooneyToons(scene->SceneName(), true);
}

std::string UIScript::SocialPageAddress() {
    return td::Engine::Get().resources().TextSetting(kWebLinksSettingsPath, "socialPage");
}

std::string UIScript::PrivacyPolicyAddress() {
    const std::string page =
        td::Engine::Get().resources().TextSetting(kWebLinksSettingsPath, "privacyPolicyPage");
    if (page.empty()) return {};
    const auto file = td::Engine::Get().resources().Find(page, {".html"});
    if (!file) {
        td::Debug::LogError(fmt::format("The privacy-policy page 'content/{}.html' is missing", page));
        return {};
    }
    // The address points to a file on disk, which is why GoToPrivacyPolicy does not apply the web
    // address check used for the social page.
    return td::Application::FileAddress(*file);
}

void UIScript::GoToTwitter() {
    const std::string address = SocialPageAddress();
    // An empty address passes this check on purpose: OpenAddress reports it as one that could not
    // be opened.
    if (!address.empty() && !IsWebAddress(address)) {
        td::Debug::LogError(fmt::format(
            "Not opening the social page '{}': it is not a web address (http or https)", address));
        return;
    }
    OpenAddress(address, "social page");
}

void UIScript::GoToPrivacyPolicy() {
    OpenAddress(PrivacyPolicyAddress(), "privacy policy");
}

void UIScript::ExitGame() {
    td::Application::Quit();
}

void UIScript::PlayRewardedAd(AdCallback onSuccess) {
    // Without a helper the callback is dropped and no reward is given; AdvertisingHelper has
    // logged the reason.
    if (VeltoAdsHelper* ads = AdvertisingHelper()) ads->ShowAd(kRewardedAdPlacement, std::move(onSuccess));
}

td::Routine UIScript::LerpTimeScale(float target, float speed) {
    const float current = td::Time::timeScale();
    const bool bigger = target > current;
    float t = 0;
    while (td::Time::timeScale() != target) {
        // Unscaled time is needed here: scaled time would shrink along with the time scale, and an
        // ease towards 0 would slow itself down.
        t += speed * td::Time::unscaledDeltaTime();
        td::Time::SetTimeScale(current + (target - current) * std::min(1.0f, std::max(0.0f, t)));
        const float scale = td::Time::timeScale();
        if ((bigger && scale >= target) || (!bigger && scale <= target)) break;
        co_await td::NextFrame{};
    }
    td::Time::SetTimeScale(target);
    co_await td::NextFrame{};
}

// Holds a Ref instead of a pointer and resolves it only after the wait, since the entity may be
// gone by then.
td::Routine UIScript::ActivateWithDelay(td::Ref<td::Entity> go, float delay) {
    co_await td::WaitForSecondsRealtime{delay};
    if (td::Entity* entity = go.Get()) entity->SetActive(true);
}

// The name is taken by value so that the suspended routine owns its copy; a reference could
// outlive the caller's string. It has to match an operation named in Register.
td::Routine UIScript::CallFuncWithDelay(std::string funcName, float delay) {
    co_await td::WaitForSecondsRealtime{delay};
    td::Registry::Call(*this, funcName);
}

}  // namespace game
