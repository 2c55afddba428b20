/*
 * Checks the helper that stands between the game's screens and the advertising service: the checks
 * before initialising, the request to show an advertisement, and the passing of its result to
 * whoever asked. The fixture creates the engine, a helper and a requester but leaves Init to the
 * tests, which first change the fields or build type that Init looks at. Advertisements are played
 * by running frames, and the requester notes each callback in a list kept outside the world.
 * Messages are looked for both in the engine's log and in the game's timed log.
 */
#include "ui/VeltoAdsHelper.h"

#include "app/GameManager.h"
#include "game/GameRegistry.h"

#include "platform/ads/AdvertisingService.h"
#include "platform/ads/LocalAdsBehaviour.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace game::test {
namespace {

using td::LogLevel;
using td::test::kFrame;

// Which requester operations ran, kept outside the requester so that it outlives it.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// A requester of advertisements, as the game's screens are.
class Requester : public td::Component {
  public:
    // Each operation adds one word to a shared list, so a test can check the order of the
    // callbacks as well as which of them ran.
    void Finished() { Calls().push_back("finished"); }
    void Skipped() { Calls().push_back("skipped"); }
    void Failed() { Calls().push_back("failed"); }
    void Continue() { Calls().push_back("continue"); }
};

class VeltoAdsHelperTest : public ::testing::Test {
  protected:
    // The process-wide lists are emptied here, and the game's types are registered before the
    // engine is constructed. The build counts as a release build afterwards, so a test for a
    // development build has to change that after this call and before Init.
    void Start(td::LocalAdsBehaviour behaviour = td::LocalAdsBehaviour::Finish) {
        td::Debug::SetStderrEnabled(false);
        td::Application::SetDevelopmentBuild(false);
        GameManager::ClearTimedLog();
        Calls().clear();
        td::Engine::SetGameRegistration(&RegisterGameTypes);
        engine_ = std::make_unique<td::Engine>(
            td::EngineOptions{.contentRoot = TD_TEST_CONTENT_DIR, .seed = 1, .ads = behaviour});
        td::Entity* entity = engine_->world().CreateEntity("Ads");
        helper_ = entity->AddComponent<VeltoAdsHelper>();
        requester_ = engine_->world().CreateEntity("Screen")->AddComponent<Requester>();
    }
    void TearDown() override {
        // The engine ends while the types are still registered; only then are the process-wide
        // settings put back.
        engine_.reset();
        td::Engine::SetGameRegistration(nullptr);
        td::Application::SetDevelopmentBuild(false);
        td::Debug::SetStderrEnabled(true);
    }
    void PlaySeconds(double seconds) {
        // The small allowance keeps rounding in the summed frame times from adding one frame.
        const double until = engine_->time().realtime + seconds - 1e-9;
        while (engine_->time().realtime < until) {
            engine_->input().BeginFrame();
            engine_->Frame(kFrame);
        }
    }
    void InitAndWait() {
        helper_->Init();
        // Initialising takes 0.5 s; the two extra frames make up for its end falling on a frame
        // boundary.
        PlaySeconds(0.5 + 2 * kFrame);
    }
    bool ShowWithAllCallbacks(std::string_view placement) {
        // The callbacks are given by position: finished, skipped, failed, continue. The result
        // tells whether the advertisement was started, not how it ended.
        return helper_->ShowAd(placement, {requester_, &Requester::Finished},
                               {requester_, &Requester::Skipped}, {requester_, &Requester::Failed},
                               {requester_, &Requester::Continue});
    }
    static bool TimedLogHas(const std::string& text) {
        // The timed log is separate from the engine's log and shared by the whole process, so a
        // message counts for the current test only because Start empties it.
        for (const auto& entry : GameManager::Logs()) {
            if (entry.Message == text) return true;
        }
        return false;
    }

    std::unique_ptr<td::Engine> engine_;
    VeltoAdsHelper* helper_ = nullptr;
    Requester* requester_ = nullptr;
    td::LogCapture log_;
};

TEST_F(VeltoAdsHelperTest, TheGameIdentifiersAndTestModeComeFromTheBuildSettings) {
    Start();
    // The values are there as soon as the component has been added, before any call of Init.
    EXPECT_EQ(helper_->androidGameID, "4137081");
    EXPECT_EQ(helper_->iosGameID, "4137080");
    EXPECT_TRUE(helper_->enableTestMode);
}

TEST_F(VeltoAdsHelperTest, AReleaseBuildWithTestModeWarnsAndInitialisesWithTestModeOff) {
    Start();
    // Test mode is on in the settings but the build is a release build, so the helper goes on
    // without it: a warning, then "test mode disabled", and a service that is not in test mode.
    helper_->Init();
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "Running precheck for Velto Ads initialization..."));
    EXPECT_TRUE(TimedLogHas("Running precheck for Velto Ads initialization..."));
    EXPECT_TRUE(log_.Contains(
        LogLevel::Warning,
        "Development Build must be enabled in Build Settings to enable test mode for Velto Ads."));
    EXPECT_TRUE(log_.Contains(
        LogLevel::Info,
        "Precheck done. Initializing Velto Ads for game ID 4137081 with test mode disabled..."));
    EXPECT_EQ(engine_->ads().gameId(), "4137081");
    EXPECT_FALSE(engine_->ads().testMode());
    EXPECT_TRUE(engine_->ads().debugMode()) << "two of the four log flags are on by default";
    PlaySeconds(1);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "Velto Ads was initialized in 0.5 seconds."));
}

TEST_F(VeltoAdsHelperTest, ADevelopmentBuildAsksForTestAdvertisements) {
    Start();
    td::Application::SetDevelopmentBuild(true);
    // Two of the four log flags are on by default, and these are the two. With both off no flag is
    // left, which turns debug mode off; it has to happen before Init hands the mode to the
    // service.
    helper_->showWarningLogs = false;
    helper_->showErrorLogs = false;
    helper_->Init();
    EXPECT_TRUE(
        log_.Contains(LogLevel::Info,
                      "Precheck done. Initializing Velto Ads for game ID 4137081 with test mode enabled..."));
    EXPECT_TRUE(engine_->ads().testMode());
    EXPECT_FALSE(engine_->ads().debugMode()) << "all four log flags off";
}

TEST_F(VeltoAdsHelperTest, PrecheckRefusals) {
    Start(td::LocalAdsBehaviour::Unsupported);
    helper_->Init();
    EXPECT_TRUE(
        log_.Contains(LogLevel::Warning, "Velto Ads is not supported on the current runtime platform."));
    EXPECT_FALSE(VeltoAdsHelper::isSupported());
    // The first engine is ended explicitly, because Start constructs the new one before the
    // assignment would destroy the old one, and two would exist for a moment.
    engine_.reset();
    log_.Clear();

    Start();
    helper_->androidGameID = "";
    helper_->Init();
    EXPECT_TRUE(
        log_.Contains(LogLevel::Error,
                      "The game ID value is not set. A valid game ID is required to initialize Velto Ads."));
    // One second is twice what initialising takes, so a service that is still not ready was
    // refused and is not merely slow.
    PlaySeconds(1);
    EXPECT_FALSE(VeltoAdsHelper::isInitialized());

    // A refusal is not final: the same helper initialises once it has an identifier. The log is
    // then emptied so that only the messages of the second Init are counted.
    helper_->androidGameID = "4137081";
    InitAndWait();
    log_.Clear();
    helper_->Init();
    EXPECT_EQ(log_.Count(LogLevel::Warning, "Velto Ads is already initialized."), 1);
    EXPECT_FALSE(log_.Contains(
        LogLevel::Info,
        "Precheck done. Initializing Velto Ads for game ID 4137081 with test mode disabled..."));
}

TEST_F(VeltoAdsHelperTest, AnEmptyPlacementAsksForTheDefaultOneAndARefusalRunsNoCallback) {
    Start(td::LocalAdsBehaviour::NotReady);
    InitAndWait();
    const std::string warning = "Unable to show ad. The ad placement zone default is not ready.";
    // An empty name and no name at all both mean the placement "default", so the same warning has
    // to appear twice.
    EXPECT_FALSE(ShowWithAllCallbacks(""));
    EXPECT_FALSE(helper_->ShowAd());
    EXPECT_EQ(log_.Count(LogLevel::Warning, warning), 2);
    EXPECT_TRUE(TimedLogHas(warning));
    EXPECT_FALSE(ShowWithAllCallbacks("video"));
    EXPECT_TRUE(
        log_.Contains(LogLevel::Warning, "Unable to show ad. The ad placement zone video is not ready."));
    // Gives a delayed callback time to run before the list is checked to be empty.
    PlaySeconds(1);
    EXPECT_TRUE(Calls().empty());
}

// One result with the log line and the callbacks it must lead to. An empty message stands for a
// result without a line of its own, and its level is then not looked at.
struct ResultCase {
    td::ShowResult result;
    LogLevel level;
    std::string message;
    std::vector<std::string> calls;
};

class VeltoAdsResultTest : public VeltoAdsHelperTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(VeltoAdsResultTest, EachResultLogsItsMessageRunsItsCallbackThenTheContinueCallback) {
    Start();
    ShowWithAllCallbacks("video");  // not ready yet: refused, but the callbacks are stored
    // Handing over the result directly needs no advertisement to play and also allows a value that
    // the service would not send.
    helper_->HandleShowResult(GetParam().result);
    EXPECT_EQ(Calls(), GetParam().calls);
    if (!GetParam().message.empty()) {
        EXPECT_TRUE(log_.Contains(GetParam().level, GetParam().message));
        EXPECT_TRUE(TimedLogHas(GetParam().message));
    }
}

// The continue callback runs last, whatever the result. The value 7 matches none of the three
// known results, so it logs nothing and runs no callback of its own, but the requester can still
// go on.
INSTANTIATE_TEST_SUITE_P(
    Results, VeltoAdsResultTest,
    ::testing::Values(ResultCase{td::ShowResult::Failed,
                                 LogLevel::Error,
                                 "The ad failed to be shown.",
                                 {"failed", "continue"}},
                      ResultCase{td::ShowResult::Skipped,
                                 LogLevel::Warning,
                                 "The ad was skipped before reaching the end.",
                                 {"skipped", "continue"}},
                      ResultCase{td::ShowResult::Finished,
                                 LogLevel::Info,
                                 "The ad was successfully shown.",
                                 {"finished", "continue"}},
                      ResultCase{static_cast<td::ShowResult>(7), LogLevel::Info, "", {"continue"}}));

TEST_F(VeltoAdsHelperTest, AShownAdvertisementReportsItsResultThroughTheHelper) {
    Start(td::LocalAdsBehaviour::Skip);
    InitAndWait();
    EXPECT_TRUE(helper_->IsReady("video"));
    // Asserted, since without a started advertisement the rest of the test would have no result to
    // wait for.
    ASSERT_TRUE(ShowWithAllCallbacks("video"));
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "Showing ad now..."));
    EXPECT_TRUE(VeltoAdsHelper::isShowing());
    // The placement lasts 5 s, and the result arrives within one frame after that.
    PlaySeconds(5 + kFrame);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"skipped", "continue"}));
}

TEST_F(VeltoAdsHelperTest, NoCallbackRunsForARequesterThatIsGoneWhenTheResultArrives) {
    Start();
    InitAndWait();
    // Only the finished callback is given; the other three are left out, which is allowed.
    ASSERT_TRUE(helper_->ShowAd("rewardedVideo", {requester_, &Requester::Finished}));
    // The requester is removed while the advertisement is still running. The result is handled and
    // logged as usual afterwards, but its callback must be dropped, because calling it would reach
    // a component that no longer exists.
    engine_->world().Destroy(&requester_->entity());
    PlaySeconds(7);
    EXPECT_TRUE(log_.Contains(LogLevel::Info, "The ad was successfully shown."));
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(VeltoAdsHelper::isShowing());
}

}  // namespace
}  // namespace game::test
