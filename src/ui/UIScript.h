#pragma once
// The match's overlay panels and the navigation buttons of every screen. In a level scene it owns
// seven panels (addressed by the indices below): it shows and hides them in answer to the match's
// events, eases the game to a standstill when a match ends, offers to continue a lost match for an
// advertisement, shows an advertisement after a won level before revealing the panel's buttons,
// and carries the button actions that restart, go to the next level, load any indexed scene, open
// the two web links and quit. With an empty panel array (a menu screen) it subscribes to nothing
// and only serves its button actions.

#include "ui/AdCallback.h"

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace td {
class Entity;
class Registry;
}  // namespace td

namespace game {

class UIScript : public td::Component {
  public:
    // Positions in UIGameObjects.
    static constexpr int kMapOverlay = 0;
    static constexpr int kPausePanel = 1;
    static constexpr int kOkCancelButtons = 2;
    static constexpr int kGameOverPanel = 3;
    static constexpr int kLevelWonPanel = 4;
    static constexpr int kWorldCompletedPanel = 5;
    static constexpr int kContinueOfferPanel = 6;

    // The last level of a world; winning a later one shows the world-completed panel.
    static constexpr std::int32_t kLastLevelWithNextLevel = 7;
    static constexpr float kGameOverPanelDelay = 1.0f;
    static constexpr float kEndOfMatchEaseSpeed = 0.4f;
    static constexpr float kYouWinAdDelay = 3.0f;

    // Build settings with the addresses of the web links.
    static constexpr const char* kWebLinksSettingsPath = "Settings/WebLinks";

    std::vector<td::Ref<td::Entity>> UIGameObjects;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // Button actions.
    void BroadcastPauseGame();
    void UnpauseGame();
    void OpenWatchAdPanel();
    void CloseWatchAdPanel();
    void Play5SecondsAd();
    void RestartLevel();
    void NextLevel();
    void LoadSceneByIndex(int key);
    // The same for callers outside a level's UI: the scene of a key of the scene index, behind the
    // iris transition.
    static void LoadSceneByKey(int key);
    void GoToTwitter();
    void GoToPrivacyPolicy();
    void ExitGame();

    // Event handlers and advertisement results.
    void OpenMapUI();
    void CloseMapUI();
    void ShowOKCancelButtons();
    void HideOKCancelButtons();
    void OpenGameOverPanel();
    void OpenYouWinPanel();
    void PauseGame();
    void ShowYouWinAd();
    void ShowButtonsAfterAd();
    void SuccessfulContinue5SecondsAd();
    void FailedContinue5SecondsAd();

    // The rewarded advertisement of the power-up screen: `onSuccess` runs only when it was watched
    // to the end.
    static void PlayRewardedAd(AdCallback onSuccess);

    // The addresses the two web links open, from the build settings; empty when not set. The
    // privacy policy is a page shipped with the game, opened from disk.
    static std::string SocialPageAddress();
    static std::string PrivacyPolicyAddress();

    static void Register(td::Registry& registry);

  private:
    bool HasPanels() const { return !UIGameObjects.empty(); }
    td::Entity* Panel(int index) const;
    void SetPanelActive(int index, bool active) const;
    void SetPanelChildrenActive(int index, int firstChild, int lastChild, bool active) const;

    td::Routine LerpTimeScale(float target, float speed);
    td::Routine ActivateWithDelay(td::Ref<td::Entity> go, float delay);
    td::Routine CallFuncWithDelay(std::string funcName, float delay);
};

}  // namespace game
