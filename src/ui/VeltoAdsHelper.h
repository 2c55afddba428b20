#pragma once
// The game's side of the advertising service. It initialises the service once at boot after a
// precheck that explains every reason not to, reports readiness, and shows an advertisement for a
// placement while keeping the request's callbacks: one for the result (finished, skipped, failed)
// and one that runs after every result. Lives on the application manager's entity.

#include "ui/AdCallback.h"

#include "platform/ads/AdvertisingService.h"
#include "platform/core/Component.h"

#include <string>
#include <string_view>

namespace td {
class Registry;
}

namespace game {

class VeltoAdsHelper : public td::Component {
  public:
    static constexpr std::string_view kSettingsPath = "Settings/VeltoAds";

    // The game identifiers and the test-mode flag start from the build settings (content); a scene
    // may set other values.
    VeltoAdsHelper();

    std::string iosGameID;
    std::string androidGameID;
    bool enableTestMode = true;
    bool showInfoLogs = false;
    bool showDebugLogs = false;
    bool showWarningLogs = true;
    bool showErrorLogs = true;

    void Init();

    static bool isShowing();
    static bool isSupported();
    static bool isInitialized();

    // An empty placement asks for the service's default one.
    bool IsReady(std::string_view zoneID = {}) const;
    // Replaces the stored callbacks (also when refused) and shows the placement if it is ready;
    // true when the advertisement was started.
    bool ShowAd(std::string_view zoneID = {}, AdCallback handleFinished = {}, AdCallback handleSkipped = {},
                AdCallback handleFailed = {}, AdCallback onContinue = {});
    // The service's result callback.
    void HandleShowResult(td::ShowResult result);

    static void Register(td::Registry& registry);

  private:
    void ReadBuildSettings();
    td::Routine LogWhenVeltoAdsIsInitialized();
    bool AnyLogFlag() const { return showInfoLogs || showDebugLogs || showWarningLogs || showErrorLogs; }

    AdCallback _handleFinished;
    AdCallback _handleSkipped;
    AdCallback _handleFailed;
    AdCallback _onContinue;
};

}  // namespace game
