/*
 * Connects the game to the platform's advertising service: it reads the settings, starts the
 * service and turns each advertisement's result into the caller's callbacks. The constructor loads
 * the build settings, Init checks the conditions and starts the service, and a routine then waits
 * to log that it is ready. ShowAd stores the callbacks in the component before asking the service
 * to show, and HandleShowResult picks from them when the result arrives. Whether the service is
 * ready, showing or initialized is asked of it afresh each time and not stored here.
 */
#include "ui/VeltoAdsHelper.h"

#include "app/GameManager.h"

#include "platform/content/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/ContentError.h"
#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"

#include <fmt/format.h>

namespace game {
namespace {

constexpr float kInitializationPollSeconds = 0.1f;

td::AdvertisingService& Service() {
    return td::Engine::Get().ads();
}

// The message goes to the debug log at `level` and to the timed log.
void LogBoth(td::LogLevel level, std::string_view message) {
    td::Debug::Write(level, message);
    GameManager::Log(message);
}

// A missing entry and one that is not a text both give the fallback, here the field's present
// value, so a partly filled settings file changes only what it names.
std::string TextSetting(const td::Json& settings, const char* key, const std::string& fallback) {
    const auto found = settings.find(key);
    return found != settings.end() && found->is_string() ? found->get<std::string>() : fallback;
}

}  // namespace

void VeltoAdsHelper::Register(td::Registry& registry) {
    registry.Component<VeltoAdsHelper>("VeltoAdsHelper")
        .Field("iosGameID", &VeltoAdsHelper::iosGameID)
        .Field("androidGameID", &VeltoAdsHelper::androidGameID)
        .Field("enableTestMode", &VeltoAdsHelper::enableTestMode)
        .Field("showInfoLogs", &VeltoAdsHelper::showInfoLogs)
        .Field("showDebugLogs", &VeltoAdsHelper::showDebugLogs)
        .Field("showWarningLogs", &VeltoAdsHelper::showWarningLogs)
        .Field("showErrorLogs", &VeltoAdsHelper::showErrorLogs);
}

VeltoAdsHelper::VeltoAdsHelper() {
    // The settings are read through the engine's resources, so a helper created while no engine
    // exists keeps its defaults.
    if (td::Engine::Exists()) ReadBuildSettings();
}

void VeltoAdsHelper::ReadBuildSettings() {
    td::Resources& resources = td::Engine::Get().resources();
    // The settings file is optional; without it the fields stay as they are and nothing is logged.
    if (!resources.Find(kSettingsPath, {".json"})) return;
    try {
        const td::Json& settings = resources.Document(kSettingsPath);
        if (!settings.is_object()) {
            throw td::ContentError(resources.DisplayName(kSettingsPath), "", "expected an object");
        }
        iosGameID = TextSetting(settings, "iosGameID", iosGameID);
        androidGameID = TextSetting(settings, "androidGameID", androidGameID);
        // Only a true JSON boolean counts; a text such as "true" leaves the field unchanged.
        if (const auto test = settings.find("enableTestMode"); test != settings.end() && test->is_boolean()) {
            enableTestMode = test->get<bool>();
        }
    } catch (const td::ContentError& error) {
        td::Debug::LogError(error.what());
    }
}

bool VeltoAdsHelper::isShowing() {
    return Service().isShowing();
}

bool VeltoAdsHelper::isSupported() {
    return Service().isSupported();
}

bool VeltoAdsHelper::isInitialized() {
    return Service().isInitialized();
}

// Each failed check returns before the service is touched, so a repeated call is harmless. The
// debug mode is set ahead of Initialize so that it already applies while the service starts.
void VeltoAdsHelper::Init() {
    LogBoth(td::LogLevel::Info, "Running precheck for Velto Ads initialization...");
    const std::string& gameId = androidGameID;
    td::AdvertisingService& service = Service();
    if (!service.isSupported()) {
        td::Debug::LogWarning("Velto Ads is not supported on the current runtime platform.");
        return;
    }
    if (service.isInitialized()) {
        td::Debug::LogWarning("Velto Ads is already initialized.");
        return;
    }
    if (gameId.empty()) {
        td::Debug::LogError(
            "The game ID value is not set. A valid game ID is required to initialize Velto Ads.");
        return;
    }
    service.SetDebugMode(AnyLogFlag());
    const bool development = td::Application::IsDevelopmentBuild();
    if (enableTestMode && !development) {
        td::Debug::LogWarning(
            "Development Build must be enabled in Build Settings to enable test mode for Velto Ads.");
    }
    // Test mode needs both the setting and a development build. With the setting on in a release
    // build, the warning above is logged and initialization goes on with test mode off.
    const bool testMode = development && enableTestMode;
    td::Debug::Log(fmt::format("Precheck done. Initializing Velto Ads for game ID {} with test mode {}...",
                               gameId, testMode ? "enabled" : "disabled"));
    service.Initialize(gameId, testMode);
    StartRoutine(LogWhenVeltoAdsIsInitialized());
}

// Looks at the service every 0.1 seconds for as long as it is not initialized, so the logged
// duration can be about one interval longer than the real one. It only reports; nothing waits for
// it.
td::Routine VeltoAdsHelper::LogWhenVeltoAdsIsInitialized() {
    const float startTime = td::Time::time();
    while (true) {
        co_await td::WaitForSeconds{kInitializationPollSeconds};
        if (isInitialized()) {
            td::Debug::Log(
                fmt::format("Velto Ads was initialized in {:.1f} seconds.", td::Time::time() - startTime));
            co_return;
        }
    }
}

bool VeltoAdsHelper::IsReady(std::string_view zoneID) const {
    return Service().IsReady(zoneID);
}

bool VeltoAdsHelper::ShowAd(std::string_view zoneID, AdCallback handleFinished, AdCallback handleSkipped,
                            AdCallback handleFailed, AdCallback onContinue) {
    // One set of callbacks is held at a time. A new call replaces all four, even when it then
    // returns false, and in that case none of them runs, so the caller has to act on the return
    // value.
    _handleFinished = std::move(handleFinished);
    _handleSkipped = std::move(handleSkipped);
    _handleFailed = std::move(handleFailed);
    _onContinue = std::move(onContinue);
    if (!IsReady(zoneID)) {
        LogBoth(td::LogLevel::Warning,
                fmt::format("Unable to show ad. The ad placement zone {} is not ready.",
                            zoneID.empty() ? std::string_view("default") : zoneID));
        return false;
    }
    td::Debug::Log("Showing ad now...");
    // The service may answer after this component is gone, so the handler keeps a reference it can
    // test instead of a bare pointer.
    const td::Ref<VeltoAdsHelper> self(this);
    Service().Show(zoneID, {[self](td::ShowResult result) {
                       // The helper goes with its entity; a result for a helper that is gone runs nothing.
                       if (VeltoAdsHelper* helper = self.Get()) helper->HandleShowResult(result);
                   }});
    return true;
}

// Exactly one outcome callback runs, followed by the continuation for every result. A skipped
// advertisement, for example, runs _handleSkipped and then _onContinue.
void VeltoAdsHelper::HandleShowResult(td::ShowResult result) {
    switch (result) {
        case td::ShowResult::Failed:
            LogBoth(td::LogLevel::Error, "The ad failed to be shown.");
            _handleFailed.Run();
            break;
        case td::ShowResult::Skipped:
            LogBoth(td::LogLevel::Warning, "The ad was skipped before reaching the end.");
            _handleSkipped.Run();
            break;
        case td::ShowResult::Finished:
            LogBoth(td::LogLevel::Info, "The ad was successfully shown.");
            _handleFinished.Run();
            break;
    }
    _onContinue.Run();
}

}  // namespace game
