/*
 * Drives the match screen controller inside a running engine and checks which panels are up, how
 * fast game time runs and where navigation leads. A test starts the engine, mostly with a small
 * match scene, then triggers events or calls the controller and advances frame by frame until the
 * expected state appears. Waiting is measured in real seconds, because a pause or a lost match
 * brings game time to a standstill. Language, data folder, type registration, next level and
 * opened addresses are process-wide, so they are set before use, restored afterwards or compared
 * with their earlier value.
 */
#include "ui/UIScript.h"

#include "app/GameManager.h"
#include "app/NextLevelInfo.h"
#include "game/GameRegistry.h"
#include "match/EnemyWavesGameMode.h"
#include "match/GameEventSystem.h"
#include "ui/LooneyToonsTransition.h"
#include "ui/VeltoAdsHelper.h"

#include "platform/ads/LocalAdsBehaviour.h"
#include "platform/content/EntityBuilder.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "support/EngineTest.h"
#include "support/RunBinary.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace game::test {
namespace {

using td::test::kFrame;

// The seven panels of a match, in the controller's order; the two end-of-level panels carry a
// title, a text and their buttons at positions 2 and up.
constexpr const char* kMatchScene = R"({"entities": [
  {"name": "GameMode", "components": [
    {"type": "EnemyWavesGameMode", "fields": {"currentWorld": 1, "currentLevel": %LEVEL%, "coins": 40}},
    {"type": "GameMode"}]},
  {"name": "UI", "components": [{"type": "UIScript", "fields": {"UIGameObjects": [
    "UI/Map", "UI/Pause", "UI/OkCancel", "UI/GameOver", "UI/LevelWon", "UI/WorldCompleted", "UI/ContinueOffer"]}}],
   "children": [
    {"name": "Map"}, {"name": "Pause"}, {"name": "OkCancel"}, {"name": "GameOver"},
    {"name": "LevelWon", "children": [
      {"name": "Title"}, {"name": "Text"}, {"name": "Next"}, {"name": "Worlds"}, {"name": "Menu"}]},
    {"name": "WorldCompleted", "children": [
      {"name": "Title"}, {"name": "Text"}, {"name": "Worlds"}, {"name": "Menu"}]},
    {"name": "ContinueOffer"}]}
]})";

// A real engine with the game's types, an application manager whose advertising service behaves
// as the test asks, and a small match scene with the controller and its panels.
class UIScriptTest : public ::testing::Test {
  protected:
    // The engine goes first, while the game's types are still registered. The process-wide
    // switches follow, so that a quit request or a dry run does not carry over into the next test.
    void TearDown() override {
        engine_.reset();
        td::Engine::SetGameRegistration(nullptr);
        td::Application::SetOpenUrlDryRun(false);
        td::Application::ResetQuitRequest();
        td::Debug::SetStderrEnabled(true);
    }

    // The paths, language and type registration are set before the engine is constructed, so they
    // are in force from its first moment. The advertising behaviour is fixed here for the engine's
    // whole life; a test that needs another one has to start another engine.
    void StartEngine(td::LocalAdsBehaviour ads = td::LocalAdsBehaviour::Finish) {
        td::Application::SetPersistentDataPath(dataDir_.path());
        td::Application::SetSystemLanguage("en");
        td::Application::SetDevelopmentBuild(false);
        td::Debug::SetStderrEnabled(false);
        GameManager::ClearTimedLog();
        td::Engine::SetGameRegistration(&RegisterGameTypes);
        engine_ = std::make_unique<td::Engine>(
            td::EngineOptions{.contentRoot = contentRoot_, .seed = 1, .ads = ads});
        td::Entity* manager = world().CreateEntity("GameManager");
        // The helper is already on the entity when the manager is added. Initialising the
        // advertising service takes half a second, so the one second played below covers it with
        // room to spare.
        manager->AddComponent<VeltoAdsHelper>();
        manager->AddComponent<GameManager>();
        PlaySeconds(1);  // the advertising service finishes initialising
    }
    // Starts the engine and builds the match scene for `level` of world 1.
    void StartMatch(int level = 3, td::LocalAdsBehaviour ads = td::LocalAdsBehaviour::Finish) {
        StartEngine(ads);
        std::string scene = kMatchScene;
        // The scene text is not valid JSON until this placeholder of seven characters is replaced:
        // level 3 turns it into "currentLevel": 3. It therefore has to happen before parsing.
        scene.replace(scene.find("%LEVEL%"), 7, std::to_string(level));
        td::EntityBuilder(engine_->world())
            .BuildScene(nlohmann::json::parse(scene), "match scene", world().activeScene());
        // Both pointers belong to the world. They are good until the entity is destroyed or the
        // engine is reset, and they are unset in tests that call only StartEngine.
        ui_ = world().FindByPath("UI")->GetComponent<UIScript>();
        mode_ = world().FindByPath("GameMode")->GetComponent<EnemyWavesGameMode>();
        // The controller hides its panels by the end of this frame, so each match test starts with
        // none of them up.
        Frames(1);
    }

    td::World& world() { return engine_->world(); }
    // Input is advanced before the frame that reads it, one step for each frame.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine_->input().BeginFrame();
            engine_->Frame(kFrame);
        }
    }
    void PlaySeconds(double seconds) {
        // The small allowance absorbs rounding in the summed frame times. If the frames for one
        // second add up to 0.9999999999, the loop stops there instead of running one frame too
        // many.
        const double until = engine_->time().realtime + seconds - 1e-9;
        while (engine_->time().realtime < until) Frames(1);
    }
    // Plays until the condition holds; the real seconds it took, or -1 after `limit` seconds.
    template <typename Condition>
    double SecondsUntil(Condition condition, double limit = 10) {
        // The condition is tested before a frame is run, so one that already holds gives 0.
        // Otherwise the answer is a whole number of frames and may be up to one frame late. The -1
        // of a timeout fails both kinds of check used here: at least 0, and near an expected time.
        const double started = engine_->time().realtime;
        while (!condition()) {
            if (engine_->time().realtime - started > limit) return -1;
            Frames(1);
        }
        return engine_->time().realtime - started;
    }

    // Looks at the entity's own flag, not at its parents'. The path must exist in the scene.
    bool Shown(const std::string& path) { return world().FindByPath(path)->activeSelf(); }
    // Which of an end-of-level panel's children are shown, as "11000".
    std::string ChildrenShown(const std::string& panel) {
        std::string shown;
        // One digit for each child in scene order: "11000" is a title and a text that are shown,
        // followed by three hidden buttons.
        for (const td::Entity* child : world().FindByPath(panel)->children()) {
            shown += child->activeSelf() ? '1' : '0';
        }
        return shown;
    }

    // Taking away all the lives that are left ends the match through the game mode itself, so the
    // mode's own state, such as gameEnded and lives, changes along with the panels.
    void LoseMatch() { mode_->SubstractLives(mode_->lives); }

    // Members are destroyed in reverse order, so the data folder and the log capture, both
    // declared before the engine, outlast it.
    td::test::TempDir dataDir_;
    std::filesystem::path contentRoot_ = TD_TEST_CONTENT_DIR;
    td::LogCapture log_;
    std::unique_ptr<td::Engine> engine_;
    UIScript* ui_ = nullptr;
    EnemyWavesGameMode* mode_ = nullptr;
};

TEST_F(UIScriptTest, EveryPanelIsHiddenBeforeTheFirstFrameAndTheBuildViewShowsTheMapAndItsButtons) {
    StartMatch();
    for (const char* panel : {"UI/Map", "UI/Pause", "UI/OkCancel", "UI/GameOver", "UI/LevelWon",
                              "UI/WorldCompleted", "UI/ContinueOffer"}) {
        EXPECT_FALSE(Shown(panel)) << panel;
    }
    // The build view is opened by an event and not by a call on the controller, which also proves
    // that the controller has subscribed. The map and its buttons open and close together.
    GameEventSystem::BroadcastStartEditView();
    EXPECT_TRUE(Shown("UI/Map"));
    EXPECT_TRUE(Shown("UI/OkCancel"));
    GameEventSystem::BroadcastEndEditView();
    EXPECT_FALSE(Shown("UI/Map"));
    EXPECT_FALSE(Shown("UI/OkCancel"));
}

TEST_F(UIScriptTest, ALostMatchEasesToExactlyZeroOverTwoAndAHalfSecondsAndShowsTheGameOverPanelAfterOne) {
    StartMatch();
    GameEventSystem::BroadcastStartEditView();
    // A pause and a resume must leave the build view's buttons up. Without that, finding them
    // closed after the loss would prove nothing about the loss.
    GameEventSystem::BroadcastPauseGame();
    ui_->UnpauseGame();
    ASSERT_TRUE(Shown("UI/OkCancel"));
    LoseMatch();
    EXPECT_FALSE(Shown("UI/OkCancel")) << "the build view's buttons close at once";
    EXPECT_FALSE(Shown("UI/GameOver"));

    // The panel is looked for once a frame, so it may be seen up to one frame after the full
    // second.
    const double panelAfter = SecondsUntil([&] { return Shown("UI/GameOver"); });
    EXPECT_NEAR(panelAfter, 1.0, kFrame + 1e-6);
    EXPECT_GT(td::Time::timeScale(), 0.5f) << "the panel comes up while the game is still slowing";

    // This wait begins where the first one ended, so the two are added: about 1.0 s to the panel
    // and 1.5 s more make the 2.5 s of the ease. The comparison with 0 is exact, because a tiny
    // remainder would keep the game creeping on.
    const double stillAfter = SecondsUntil([] { return td::Time::timeScale() == 0.0f; });
    EXPECT_NEAR(panelAfter + stillAfter, 2.5, kFrame + 1e-6);
    Frames(5);
    EXPECT_EQ(td::Time::timeScale(), 0.0f);
}

TEST_F(UIScriptTest, ARunningEaseOverwritesAResumeButAnEaseThatStartsAtItsTargetEndsAtOnce) {
    StartMatch();
    LoseMatch();
    // Half a second into the ease of 2.5 s, the resume sets the scale to 1, and the next frame of
    // the ease writes its own lower value over it.
    PlaySeconds(0.5);
    ui_->UnpauseGame();
    Frames(1);
    EXPECT_LT(td::Time::timeScale(), 1.0f) << "the running ease takes the scale back";
    EXPECT_GE(SecondsUntil([] { return td::Time::timeScale() == 0.0f; }), 0);

    // At a standstill already, a second loss sets 0 and ends one frame later: a resume then stays.
    PlaySeconds(1);
    // The lives are at 0 already, so this call takes 0 away.
    LoseMatch();
    Frames(1);
    ui_->UnpauseGame();
    // Thirty frames give an ease that was still running ample time to pull the scale below 1
    // again.
    Frames(30);
    EXPECT_EQ(td::Time::timeScale(), 1.0f);
}

TEST_F(UIScriptTest, PauseShowsThePanelAndStopsTheGameUntilResumeButIsIgnoredOnceTheMatchHasEnded) {
    StartMatch();
    ui_->BroadcastPauseGame();
    EXPECT_TRUE(Shown("UI/Pause"));
    EXPECT_EQ(td::Time::timeScale(), 0.0f);
    ui_->UnpauseGame();
    EXPECT_FALSE(Shown("UI/Pause"));
    EXPECT_EQ(td::Time::timeScale(), 1.0f);

    LoseMatch();
    // Three seconds outlast both the one second to the panel and the 2.5 s of the ease, so the
    // match has come to rest before the pause is tried.
    PlaySeconds(3);
    ui_->BroadcastPauseGame();
    EXPECT_FALSE(Shown("UI/Pause"));
    EXPECT_TRUE(Shown("UI/GameOver"));
}

// One way to win a level. Level 7 leads to the level panel with three buttons, level 8 to the
// world panel with two, which is why the strings of digits differ in length. The buttons come
// after 3 s of waiting plus 5 s of advertisement, 8 s in all, or after 3 s when no advertisement
// can be shown.
struct WinCase {
    const char* name;
    int level;
    td::LocalAdsBehaviour ads;
    const char* panel;
    const char* otherPanel;
    const char* hidden;    // children shown after the win, before the advertisement
    const char* revealed;  // children shown once the advertisement is over
    double buttonsAfter;   // real seconds from the win to the buttons
};

// GoogleTest finds this function by the type's namespace and prints the case's name in its
// messages; without it the struct would appear as raw bytes.
void PrintTo(const WinCase& c, std::ostream* os) {
    *os << c.name;
}

// The parameter is mixed in as an interface because the fixture already derives from the test base
// class, which must not be inherited twice.
class UIScriptWinTest : public UIScriptTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(UIScriptWinTest, TheEndOfLevelPanelComesUpAtOnceAndItsButtonsAfterTheAdvertisement) {
    const WinCase& c = GetParam();
    StartMatch(c.level, c.ads);
    // A pause that was resumed must not keep the win from being handled afterwards.
    ui_->BroadcastPauseGame();
    ui_->UnpauseGame();
    GameEventSystem::BroadcastYouWin();
    EXPECT_TRUE(Shown(c.panel));
    EXPECT_FALSE(Shown(c.otherPanel));
    // No frame has run since the win, so the panel and its hidden buttons must be in place by the
    // time the event call returns.
    EXPECT_EQ(ChildrenShown(c.panel), c.hidden);

    const double after = SecondsUntil([&] { return ChildrenShown(c.panel) == c.revealed; });
    // Two frames of tolerance, since the wait before the advertisement and the advertisement
    // itself can each end a little late, on a frame boundary.
    EXPECT_NEAR(after, c.buttonsAfter, 2 * kFrame + 1e-6);
    EXPECT_EQ(td::Time::timeScale(), 0.0f);
    EXPECT_TRUE(log_.Contains(td::LogLevel::Info, "ShowButtonsAfterAd"));
}

// The "video" placement lasts 5 s (content/Settings/Advertising.json) and is asked for 3 s after the win.
INSTANTIATE_TEST_SUITE_P(Levels, UIScriptWinTest,
                         ::testing::Values(WinCase{"Level7Finished", 7, td::LocalAdsBehaviour::Finish,
                                                   "UI/LevelWon", "UI/WorldCompleted", "11000", "11111", 8.0},
                                           WinCase{"Level7Failed", 7, td::LocalAdsBehaviour::Fail,
                                                   "UI/LevelWon", "UI/WorldCompleted", "11000", "11111", 8.0},
                                           WinCase{"Level7NotShown", 7, td::LocalAdsBehaviour::NotReady,
                                                   "UI/LevelWon", "UI/WorldCompleted", "11000", "11111", 3.0},
                                           WinCase{"Level8Finished", 8, td::LocalAdsBehaviour::Finish,
                                                   "UI/WorldCompleted", "UI/LevelWon", "1100", "1111", 8.0},
                                           WinCase{"Level8NotShown", 8, td::LocalAdsBehaviour::NotReady,
                                                   "UI/WorldCompleted", "UI/LevelWon", "1100", "1111", 3.0}),
                         [](const ::testing::TestParamInfo<WinCase>& param) {
                             // The name becomes part of the test's name, so it has to be unique
                             // within the list and made of letters, digits and underscores.
                             return std::string(param.param.name);
                         });

TEST_F(UIScriptTest, AContinueAfterTheAdvertisementLeavesTheMatchPausedWithTenLivesAnd150MoreCoins) {
    StartMatch();
    LoseMatch();
    PlaySeconds(3);
    // The offer takes the place of the game over panel; the two are not up together.
    ui_->OpenWatchAdPanel();
    EXPECT_TRUE(Shown("UI/ContinueOffer"));
    EXPECT_FALSE(Shown("UI/GameOver"));
    // Read before the advertisement starts, so that the check measures the gain and does not
    // depend on what the match had earned so far.
    const int coinsBefore = mode_->coins;
    ui_->Play5SecondsAd();
    // The end of the match is taken back only when the advertisement is over. The wait allows 10 s
    // for an advertisement of 5 s and fails with -1 if the match never reopens.
    EXPECT_GE(SecondsUntil([&] { return !mode_->gameEnded; }), 0);

    EXPECT_EQ(mode_->lives, 10);
    EXPECT_EQ(mode_->coins, coinsBefore + 150);
    EXPECT_FALSE(Shown("UI/ContinueOffer"));
    EXPECT_FALSE(Shown("UI/GameOver"));
    EXPECT_TRUE(Shown("UI/Pause"));
    Frames(10);
    EXPECT_EQ(td::Time::timeScale(), 0.0f) << "the match goes on only on resume";

    ui_->UnpauseGame();
    EXPECT_EQ(td::Time::timeScale(), 1.0f);
    // The whole cycle has to work again after a continue: the ten new lives are lost, and the
    // panel needs its full second once more.
    LoseMatch();
    EXPECT_NEAR(SecondsUntil([&] { return Shown("UI/GameOver"); }), 1.0, kFrame + 1e-6)
        << "a second loss offers the continue again";
}

// One outcome of the advertisement and what it does to a lost match. A match that is continued has
// 10 lives and waits in pause; one that is not stays ended with 0 lives.
struct ContinueCase {
    const char* name;
    td::LocalAdsBehaviour ads;
    bool continued;
    const char* panelAfter;  // the panel up once the advertisement is over
};

void PrintTo(const ContinueCase& c, std::ostream* os) {
    *os << c.name;
}

class UIScriptContinueTest : public UIScriptTest, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(UIScriptContinueTest, TheAdvertisementResultDecidesTheContinue) {
    const ContinueCase& c = GetParam();
    StartMatch(3, c.ads);
    LoseMatch();
    PlaySeconds(3);
    ui_->OpenWatchAdPanel();
    ui_->Play5SecondsAd();
    // Six seconds outlast the advertisement of 5 s, so its result has been handled by now.
    PlaySeconds(6);
    EXPECT_EQ(mode_->gameEnded, !c.continued);
    EXPECT_EQ(mode_->lives, c.continued ? 10 : 0);
    // Just one of the three panels may be up. The conversion to a string makes the comparison one
    // of characters and not of pointers.
    for (const char* panel : {"UI/Pause", "UI/GameOver", "UI/ContinueOffer"}) {
        EXPECT_EQ(Shown(panel), std::string(panel) == c.panelAfter) << panel;
    }
}

// A skipped advertisement earns the continue just as a finished one does. A failed one returns the
// player to the game over panel, while one that is not ready gives no result at all, so the offer
// simply stays up.
INSTANTIATE_TEST_SUITE_P(
    Results, UIScriptContinueTest,
    ::testing::Values(ContinueCase{"Finished", td::LocalAdsBehaviour::Finish, true, "UI/Pause"},
                      ContinueCase{"Skipped", td::LocalAdsBehaviour::Skip, true, "UI/Pause"},
                      ContinueCase{"Failed", td::LocalAdsBehaviour::Fail, false, "UI/GameOver"},
                      ContinueCase{"NotReady", td::LocalAdsBehaviour::NotReady, false, "UI/ContinueOffer"}),
    [](const ::testing::TestParamInfo<ContinueCase>& param) { return std::string(param.param.name); });

TEST_F(UIScriptTest, AContinueWithoutAGameModeStillClosesThePanelsAndPauses) {
    StartMatch();
    LoseMatch();
    // The mode is removed at once and not at the end of a frame, because the continue below looks
    // for it before any frame runs. The fixture's pointer to it must not be used after this.
    world().DestroyImmediate(world().FindByPath("GameMode"));
    ui_->OpenWatchAdPanel();
    // Calls the step that follows a successful advertisement directly, so no advertisement has to
    // be played. The missing mode is logged as an error, yet the panels and the pause are still
    // dealt with.
    ui_->SuccessfulContinue5SecondsAd();
    EXPECT_TRUE(log_.Contains(td::LogLevel::Error, "No GameMode"));
    EXPECT_FALSE(Shown("UI/ContinueOffer"));
    EXPECT_TRUE(Shown("UI/Pause"));
    EXPECT_EQ(td::Time::timeScale(), 0.0f);
}

TEST_F(UIScriptTest, NextLevelAfterLevelThreeLoadsKey13AndAfterLevelEightFindsNoKey) {
    StartMatch(3);
    // The starting values differ from the expected 0 and 3, so a call that changed nothing would
    // be noticed. World and level count from 0 here: key 13, world 1 after its level 3, becomes
    // world 0 and level 3.
    NextLevelInfo::SetNextWorld(5);
    NextLevelInfo::SetNextLevel(5);
    ui_->NextLevel();
    EXPECT_EQ(NextLevelInfo::NextWorld(), 0);
    EXPECT_EQ(NextLevelInfo::NextLevel(), 3) << "key 13: the fourth level of the first world";
    // No frame has run, so the new scene is not loaded yet; the transition already in the world
    // tells which scene it will open.
    const auto* iris = world().FindByPath("LooneyToons");
    ASSERT_NE(iris, nullptr);
    EXPECT_EQ(iris->GetComponent<LooneyToonsTransition>()->scene, "Scenes/MapLoader");

    mode_->currentLevel = 8;
    // These values are the ones that must survive, since a key that is not found may not overwrite
    // the level chosen before. The log is emptied so that the error can only come from the second
    // call.
    NextLevelInfo::SetNextWorld(0);
    NextLevelInfo::SetNextLevel(7);
    log_.Clear();
    ui_->NextLevel();
    EXPECT_TRUE(log_.Contains(td::LogLevel::Error, "Key does not exist."));
    EXPECT_EQ(NextLevelInfo::NextWorld(), 0);
    EXPECT_EQ(NextLevelInfo::NextLevel(), 7) << "left unchanged";
}

TEST_F(UIScriptTest, AnEmptyPanelArrayHidesNothingSubscribesToNothingAndStillNavigates) {
    StartEngine();
    // The counts are taken after the engine has started and compared later, so handlers that other
    // objects have subscribed do not matter.
    const size_t gameOverHandlers = GameEventSystem::OnGameOver.SubscriptionCount();
    const size_t pauseHandlers = GameEventSystem::OnPauseGame.SubscriptionCount();
    td::Entity* screen = world().CreateEntity("Screen");
    auto* ui = screen->AddComponent<UIScript>();
    Frames(1);
    EXPECT_EQ(GameEventSystem::OnGameOver.SubscriptionCount(), gameOverHandlers);
    EXPECT_EQ(GameEventSystem::OnPauseGame.SubscriptionCount(), pauseHandlers);

    // Navigation needs no panels: index 1 leads to the world selector, through the same transition
    // that follows a level.
    ui->LoadSceneByIndex(1);
    const auto* iris = world().FindByPath("LooneyToons");
    ASSERT_NE(iris, nullptr);
    EXPECT_EQ(iris->GetComponent<LooneyToonsTransition>()->scene, "Scenes/world selector");
    EXPECT_EQ(NextLevelInfo::NextWorld(), -1);
    EXPECT_EQ(NextLevelInfo::NextLevel(), -1);
}

TEST_F(UIScriptTest, TheWebLinksOpenTheSocialPageAndThePrivacyPolicyShippedWithTheGame) {
    StartEngine();
    td::Application::SetOpenUrlDryRun(true);
    auto* ui = world().CreateEntity("Screen")->AddComponent<UIScript>();
    ui->GoToTwitter();
    ui->GoToPrivacyPolicy();
    // The list is process-wide and may hold addresses from earlier tests, so only its last two
    // entries are used. The size is asserted first, because subtracting 2 from a smaller unsigned
    // size would wrap round to a huge index.
    const auto& opened = td::Application::OpenedUrls();
    ASSERT_GE(opened.size(), 2u);
    const std::string social = opened[opened.size() - 2];
    const std::string privacy = opened.back();
    EXPECT_TRUE(social.starts_with("https://")) << social;

    ASSERT_TRUE(privacy.starts_with("file:///")) << privacy;
    const std::filesystem::path page = privacy.substr(std::string("file://").size());
    EXPECT_TRUE(std::filesystem::exists(page)) << page;
    // Both paths are resolved first, so that links or ".." in one of them do not make the same
    // file look different.
    EXPECT_EQ(
        std::filesystem::weakly_canonical(page),
        std::filesystem::weakly_canonical(std::filesystem::path(TD_TEST_CONTENT_DIR) / "Web/privacy.html"));

    ui->ExitGame();
    EXPECT_TRUE(td::Application::QuitRequested());
}

// The shipped content, with the web links replaced: links to everything else, and a settings
// folder of its own.
void ContentWithSocialPage(const std::filesystem::path& root, const std::string& address) {
    namespace fs = std::filesystem;
    const fs::path shipped = TD_TEST_CONTENT_DIR;
    for (const auto& entry : fs::directory_iterator(shipped)) {
        // The settings folder is not linked as a whole, because writing a file inside that link
        // would change the shipped content.
        if (entry.path().filename() != "Settings")
            fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    }
    fs::create_directory(root / "Settings");
    for (const auto& entry : fs::directory_iterator(shipped / "Settings")) {
        // The web links are left out here, since opening a link of that name for writing would
        // overwrite the shipped file behind it.
        if (entry.path().filename() != "WebLinks.json")
            fs::create_symlink(entry.path(), root / "Settings" / entry.path().filename());
    }
    // The stream is a temporary, so it is written out and closed at the end of this statement,
    // before an engine reads the file.
    std::ofstream(root / "Settings/WebLinks.json")
        << nlohmann::json{{"socialPage", address}, {"privacyPolicyPage", "Web/privacy"}}.dump();
}

TEST_F(UIScriptTest, TheSocialPageOpensOnlyAsAWebAddress) {
    struct Case {
        const char* address;
        bool opened;
    };
    const Case cases[] = {
        {"file:///etc/passwd", false},
        {"FILE:///home", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"https://", false},
        {"HTTPS://example.org/", false},
        {"http://example.org/a?b=c", true},
        {"https://example.org/", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const td::test::TempDir content;
        ContentWithSocialPage(content.path(), c.address);
        // The engine takes its content folder when it is constructed, so the new root has to be in
        // place before the start. Each case gets an engine of its own for this reason.
        contentRoot_ = content.path();
        StartEngine();
        td::Application::SetOpenUrlDryRun(true);
        const td::LogCapture log;
        // The list keeps growing from case to case, so the check is for one more entry or none,
        // not for a fixed size.
        const size_t before = td::Application::OpenedUrls().size();
        world().CreateEntity("Screen")->AddComponent<UIScript>()->GoToTwitter();
        const auto& opened = td::Application::OpenedUrls();
        EXPECT_EQ(opened.size(), before + (c.opened ? 1 : 0));
        if (c.opened) {
            EXPECT_EQ(opened.back(), c.address);
        } else {
            EXPECT_TRUE(log.Contains(td::LogLevel::Error, std::string("Not opening the social page '") +
                                                              c.address +
                                                              "': it is not a web address (http or https)"));
        }
        // The engine is ended before the folder it reads from goes out of scope with this pass of
        // the loop.
        engine_.reset();
    }
}

}  // namespace
}  // namespace game::test
