#include "platform/ads/AdvertisementCard.h"
#include "platform/ads/LocalAdsBehaviour.h"
#include "platform/ads/LocalAdvertisingService.h"
#include "platform/content/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/ContentError.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UISystem.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace td::test {
namespace {

// The shipped settings: initialisation after 0.5 s; "video" and the default last 5 s and can be
// skipped after 3 s; "rewardedVideo" lasts 6 s and cannot be skipped.
class LocalAdsTest : public ::testing::Test {
  protected:
    // The game's registration is cleared before the engine is built, so that only the platform
    // runs. The fixed seed makes random choices repeat from run to run.
    void Start(LocalAdsBehaviour behaviour) {
        Engine::SetGameRegistration(nullptr);
        engine_ = std::make_unique<Engine>(
            EngineOptions{.contentRoot = TD_TEST_CONTENT_DIR, .seed = 1, .ads = behaviour});
    }
    // The engine goes while the results still exist. Left to the destructor it would go last,
    // since it is declared before them, and its callback writes into them.
    void TearDown() override { engine_.reset(); }

    AdvertisingService& ads() { return engine_->ads(); }
    // Null while no card is up. Looked up anew on each call, so a card that has been removed is
    // not mistaken for a live one.
    Entity* Card() { return engine_->world().FindByPath(AdvertisementCard::kEntityName); }

    void PlaySeconds(double seconds) {
        // Adding up frame times leaves tiny rounding errors; the 1e-9 keeps them from costing one
        // extra frame.
        const double until = engine_->time().realtime + seconds - 1e-9;
        while (engine_->time().realtime < until) Frame();
    }
    void Frame() {
        engine_->input().BeginFrame();
        engine_->Frame(kFrame);
    }
    void InitializeAndWait() {
        ads().Initialize("1234", true);
        // One frame more than the delay, so the service is past it even when the delay ends
        // between two frames.
        PlaySeconds(0.5 + kFrame);
    }
    // Shows the placement and records each result with the real time it arrived at.
    void Show(std::string_view placement) {
        shownAt_ = engine_->time().realtime;
        ads().Show(placement, {[this](ShowResult result) {
                       // Results are added to a list rather than overwritten, so that a second
                       // result for one advertisement would be seen.
                       results_.push_back(result);
                       resultAt_ = engine_->time().realtime;
                   }});
    }

    std::unique_ptr<Engine> engine_;
    std::vector<ShowResult> results_;
    double shownAt_ = 0;
    double resultAt_ = 0;
};

TEST_F(LocalAdsTest, InitialisesHalfASecondOfRealTimeAfterInitializeEvenWhilePaused) {
    Start(LocalAdsBehaviour::Finish);
    EXPECT_TRUE(ads().isSupported());
    PlaySeconds(1);
    EXPECT_FALSE(ads().isInitialized()) << "nothing happens before Initialize";
    EXPECT_FALSE(ads().IsReady("video"));

    // With game time stopped, only a delay counted on real time can run out.
    Time::SetTimeScale(0);
    ads().Initialize("1234", true);
    EXPECT_EQ(ads().gameId(), "1234");
    EXPECT_TRUE(ads().testMode());
    // The two waits close in on the delay from both sides: one frame before 0.5 s nothing has
    // happened, one frame after it the service is ready.
    PlaySeconds(0.5 - kFrame);
    EXPECT_FALSE(ads().isInitialized());
    PlaySeconds(2 * kFrame);
    EXPECT_TRUE(ads().isInitialized());
}

// What a behaviour should report once the initialisation delay has passed; readiness is a single
// value because all the known placements are expected to agree.
struct ReadinessCase {
    LocalAdsBehaviour behaviour;
    bool supported;
    bool initialized;
    bool placementsReady;
};

// Adds the parameter to the fixture by a second base class, so the helpers above serve the plain
// and the parameterised tests alike.
class LocalAdsReadinessTest : public LocalAdsTest, public ::testing::WithParamInterface<ReadinessCase> {};

TEST_P(LocalAdsReadinessTest, ReportsSupportInitialisationAndReadinessPerPlacement) {
    const ReadinessCase& c = GetParam();
    Start(c.behaviour);
    InitializeAndWait();
    EXPECT_EQ(ads().isSupported(), c.supported);
    EXPECT_EQ(ads().isInitialized(), c.initialized);
    for (const std::string_view placement : {"video", "rewardedVideo", ""}) {
        EXPECT_EQ(ads().IsReady(placement), c.placementsReady) << "placement '" << placement << "'";
    }
    EXPECT_FALSE(ads().IsReady("banner")) << "a placement the service does not have is never ready";
}

// Fail counts as ready because it goes wrong only when shown. NotReady initialises but has nothing
// to show, and Unsupported stays uninitialised even after Initialize and the wait.
INSTANTIATE_TEST_SUITE_P(Behaviours, LocalAdsReadinessTest,
                         ::testing::Values(ReadinessCase{LocalAdsBehaviour::Finish, true, true, true},
                                           ReadinessCase{LocalAdsBehaviour::Skip, true, true, true},
                                           ReadinessCase{LocalAdsBehaviour::Fail, true, true, true},
                                           ReadinessCase{LocalAdsBehaviour::NotReady, true, true, false},
                                           ReadinessCase{LocalAdsBehaviour::Unsupported, false, false,
                                                         false}));

TEST_F(LocalAdsTest, AVideoShowsACardWithACountdownOffersSkipAfterThreeSecondsAndFinishesAfterFive) {
    Start(LocalAdsBehaviour::Finish);
    InitializeAndWait();
    Show("video");
    ASSERT_NE(Card(), nullptr);
    EXPECT_TRUE(ads().isShowing());
    EXPECT_FALSE(ads().IsReady("video")) << "one advertisement at a time";
    // The button exists from the start and is only inactive, so this pointer can be used to watch
    // it appear.
    Entity* skip = Card()->Find("Skip");
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(Card()->Find("Countdown")->GetComponent<Text>()->text, "Back to the game in 5");

    PlaySeconds(3 - kFrame);
    EXPECT_FALSE(skip->activeSelf());
    PlaySeconds(2 * kFrame);
    EXPECT_TRUE(skip->activeSelf());
    // One frame past 3 s a little less than 2 s is left, and the card still says 2, so the time is
    // not rounded down.
    EXPECT_EQ(Card()->Find("Countdown")->GetComponent<Text>()->text, "Back to the game in 2");
    EXPECT_TRUE(results_.empty());

    // Goes on to about 6 s in all, well past the end, so that the arrival time below is the card's
    // own and not the end of the wait.
    PlaySeconds(3);
    ASSERT_EQ(results_, std::vector<ShowResult>{ShowResult::Finished});
    EXPECT_NEAR(resultAt_ - shownAt_, 5, kFrame + 1e-9);
    EXPECT_FALSE(ads().isShowing());
    PlaySeconds(1);
    // The card is given a second to disappear after its result.
    EXPECT_EQ(Card(), nullptr);
    EXPECT_EQ(results_.size(), 1u) << "exactly one result";
}

TEST_F(LocalAdsTest, PressingSkipEndsAVideoAsSkipped) {
    Start(LocalAdsBehaviour::Finish);
    InitializeAndWait();
    Show("video");
    // Half a second after the button appears and well before the video would finish by itself.
    PlaySeconds(3.5);
    Button* skip = Card()->Find("Skip")->GetComponent<Button>();
    ASSERT_TRUE(engine_->ui().Click(*skip));
    // The click alone is not expected to deliver the result; it takes a frame to do so.
    Frame();
    EXPECT_EQ(results_, std::vector<ShowResult>{ShowResult::Skipped});
    // Reaches 6.5 s, past the 5 s at which the skipped video would have finished, to show that no
    // second result follows.
    PlaySeconds(3);
    EXPECT_EQ(results_.size(), 1u);
}

TEST_F(LocalAdsTest, ARewardedVideoNeverOffersSkipAndLastsSixSeconds) {
    Start(LocalAdsBehaviour::Finish);
    InitializeAndWait();
    Show("rewardedVideo");
    Entity* skip = Card()->Find("Skip");
    // Well past both the 3 s at which a video offers its button and the 5 s at which it ends, so
    // neither of those rules can be in force here.
    PlaySeconds(6 - kFrame);
    EXPECT_FALSE(skip->activeSelf());
    EXPECT_TRUE(results_.empty());
    PlaySeconds(2 * kFrame);
    EXPECT_EQ(results_, std::vector<ShowResult>{ShowResult::Finished});
}

struct ScriptedCase {
    LocalAdsBehaviour behaviour;
    ShowResult result;
};

class LocalAdsScriptedResultTest : public LocalAdsTest, public ::testing::WithParamInterface<ScriptedCase> {};

// The outcome is fixed by the behaviour and nobody presses anything. Even a scripted skip waits
// for the full 5 s instead of coming when the button appears at 3 s.
TEST_P(LocalAdsScriptedResultTest, TheCardLastsItsLengthThenReportsTheScriptedResult) {
    Start(GetParam().behaviour);
    InitializeAndWait();
    Show("");
    PlaySeconds(5 + kFrame);
    EXPECT_EQ(results_, std::vector<ShowResult>{GetParam().result});
    EXPECT_NEAR(resultAt_ - shownAt_, 5, kFrame + 1e-9);
}

// NotReady and Unsupported are left out, since they have no placement ready and so no card to
// time.
INSTANTIATE_TEST_SUITE_P(Scripts, LocalAdsScriptedResultTest,
                         ::testing::Values(ScriptedCase{LocalAdsBehaviour::Finish, ShowResult::Finished},
                                           ScriptedCase{LocalAdsBehaviour::Skip, ShowResult::Skipped},
                                           ScriptedCase{LocalAdsBehaviour::Fail, ShowResult::Failed}));

TEST_F(LocalAdsTest, ShowingWhatIsNotReadyFailsOnTheNextFrameWithoutACard) {
    Start(LocalAdsBehaviour::NotReady);
    InitializeAndWait();
    Show("video");
    EXPECT_TRUE(results_.empty()) << "results arrive in the frame step, never inside Show";
    EXPECT_EQ(Card(), nullptr);
    // Delivering the failure a frame later means a caller can finish its own work after Show
    // before the callback runs.
    Frame();
    EXPECT_EQ(results_, std::vector<ShowResult>{ShowResult::Failed});
    // Longer than a whole video, in case a result still came from an advertisement that was never
    // shown.
    PlaySeconds(6);
    EXPECT_EQ(results_.size(), 1u);
}

TEST_F(LocalAdsTest, TheCardKeepsShowingAcrossASceneLoad) {
    Start(LocalAdsBehaviour::Finish);
    // Starting from a loaded scene makes the load below a true change from one scene to another.
    ASSERT_TRUE(engine_->scenes().LoadSceneNow("Scenes/Test/Second"));
    InitializeAndWait();
    Show("video");
    ASSERT_TRUE(engine_->scenes().LoadSceneNow("Scenes/Test/Showcase"));
    ASSERT_NE(Card(), nullptr);
    // Counted from Show, not from the load: the new scene must neither restart the countdown nor
    // cut it short.
    PlaySeconds(5 + kFrame);
    EXPECT_EQ(results_, std::vector<ShowResult>{ShowResult::Finished});
}

TEST_F(LocalAdsTest, BadSettingsNameTheFileAndThePlace) {
    Start(LocalAdsBehaviour::Finish);
    // The JSON comes from the strings below, not from this file; the name is given so that errors
    // can carry it.
    ReadContext context("content/Settings/Advertising.json", engine_->registry(), engine_->resources());
    // The default placement is valid, so the negative length is the only thing to object to.
    const Json document =
        Json::parse(R"({"placements": {"default": {"seconds": 5}, "video": {"seconds": -1}}})");
    try {
        LocalAdsSettings::Read(document, context);
        FAIL() << "negative seconds were taken";
    } catch (const ContentError& error) {
        EXPECT_EQ(error.file(), "content/Settings/Advertising.json");
        EXPECT_NE(error.jsonPath().find("placements/video/seconds"), std::string::npos) << error.jsonPath();
    }
    // A default placement is required even when every placement listed is valid.
    const Json noDefault = Json::parse(R"({"placements": {"video": {"seconds": 5}}})");
    EXPECT_THROW(LocalAdsSettings::Read(noDefault, context), ContentError);
}

// The cards speak the game's language: a text is one string, or one a language with English as the
// fallback; a set of texts without English is refused.
TEST_F(LocalAdsTest, CardTextsAreReadInTheGamesLanguageWithEnglishAsTheFallback) {
    Start(LocalAdsBehaviour::Finish);
    ReadContext context("content/Settings/Advertising.json", engine_->registry(), engine_->resources());
    // Mixes the two forms on purpose: the countdown and the title have a text for each language,
    // the skip label and the card's text are one string for all.
    const Json document = Json::parse(R"({"countdownLabel": {"en": "Back in", "es": "Vuelves en"},
        "skipLabel": "Skip",
        "cards": [{"title": {"en": "Laser turret", "es": "Torreta láser"}, "text": "Same"}]})");
    struct Case {
        const char* language;
        const char* countdown;
        const char* title;
    };
    // The language is a static setting, so the test remembers it and puts it back after the loop.
    const std::string before = Application::SystemLanguage();
    for (const Case& c : {Case{"es", "Vuelves en", "Torreta láser"}, Case{"en", "Back in", "Laser turret"},
                          Case{"fr", "Back in", "Laser turret"}}) {
        // Has to come before Read, which picks the texts for the current language and keeps only
        // those.
        Application::SetSystemLanguage(c.language);
        const LocalAdsSettings settings = LocalAdsSettings::Read(document, context);
        EXPECT_EQ(settings.countdownLabel, c.countdown) << c.language;
        EXPECT_EQ(settings.skipLabel, "Skip") << c.language;
        ASSERT_EQ(settings.cards.size(), 1u);
        EXPECT_EQ(settings.cards[0].title, c.title) << c.language;
        EXPECT_EQ(settings.cards[0].text, "Same") << c.language;
    }
    Application::SetSystemLanguage(before);
    // With English missing there would be nothing to fall back on for a language such as French,
    // so reading fails at once instead of leaving a label blank.
    EXPECT_THROW(LocalAdsSettings::Read(Json::parse(R"({"skipLabel": {"es": "Saltar"}})"), context),
                 ContentError);
}

}  // namespace
}  // namespace td::test
