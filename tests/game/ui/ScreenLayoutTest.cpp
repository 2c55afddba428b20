// The screens outside the levels, on the four screen shapes of phones and tablets and in both
// languages: nothing is drawn over a button it is no part of (the world selector's paging arrows
// once lay over the first level's stars and the fourth level's score), nothing is cut off at a
// screen edge (the power-up cards once were, at 4:3).

#include "game/GameRegistry.h"
#include "match/EnemyWavesGameMode.h"
#include "match/GameEventSystem.h"
#include "match/GameMode.h"
#include "ui/LevelViewGeometry.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/UISystem.h"
#include "support/RunBinary.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game::test {
namespace {

// Builds an engine for each combination of language, screen shape and scene, runs it for some
// frames and measures where the widgets lie. LayoutFaults does the measuring with Overlaps and
// Inside and returns its findings as text; both tests gather these in one list and fail once at
// the end with the whole of it. The first test takes the screens named here as they load, the
// second brings levels to their end first. Language, data path and game registration are static
// and must be set before an engine is built.
constexpr const char* kScreens[] = {"main menu",   "world selector", "credits",
                                    "how to play", "powerupscene",   "MapLoader"};
// The shapes are 16:9, 19.5:9, 20:9 and 4:3.
constexpr td::Vector2Int kShapes[] = {{1280, 720}, {2340, 1080}, {2400, 1080}, {1024, 768}};

// The rectangles must share more than one pixel on both axes, so widgets that merely touch, or
// meet after rounding, do not count. With `a` from 0 to 100, a `b` starting at 99 does not overlap
// it, but one starting at 98 does.
bool Overlaps(const td::Rect& a, const td::Rect& b) {
    return a.x < b.x + b.width - 1 && b.x < a.x + a.width - 1 && a.y < b.y + b.height - 1 &&
           b.y < a.y + a.height - 1;
}

// Allows one pixel of overhang on each side: on a screen 1280 wide a right edge at 1281 still
// passes and one at 1282 does not.
bool Inside(const td::Rect& inner, const td::Rect& outer) {
    return inner.x >= outer.x - 1 && inner.y >= outer.y - 1 &&
           inner.x + inner.width <= outer.x + outer.width + 1 &&
           inner.y + inner.height <= outer.y + outer.height + 1;
}

// Every fault of the loaded screen, one line each.
std::vector<std::string> LayoutFaults(td::Engine& engine, const std::string& where) {
    std::vector<std::string> faults;
    // `where` heads each line because the faults of many engines end up in the same list.
    for (const LevelViewFault& fault : WidgetCoverFaults(engine, "", CoverRule::Controls))
        faults.push_back(fmt::format("{}: {} {}", where, fault.what, fault.problem));
    const td::Rect screen{0, 0, static_cast<float>(engine.screenWidth()),
                          static_cast<float>(engine.screenHeight())};
    const td::UISystem& ui = engine.ui();
    for (const td::Graphic* graphic : ui.DrawList()) {
        const td::Entity& entity = graphic->entity();
        // On a screen 1280 wide, a card from 1200 to 1300 overlaps the screen without being inside
        // it and is reported. A page that starts at 1280 does not overlap and is left alone.
        const td::Rect rect = ui.ScreenRectOf(entity);
        // A page of a strip that lies wholly off the screen waits there to be paged in.
        if (Overlaps(rect, screen) && !Inside(rect, screen))
            faults.push_back(fmt::format("{}: {} is cut off by the screen's edge", where, entity.Path()));
    }
    return faults;
}

TEST(ScreenLayoutTest, NoWidgetCoversAButtonOrIsCutOffByTheScreensEdge) {
    const td::test::TempDir dataDir;
    td::Application::SetPersistentDataPath(dataDir.path());
    td::Debug::SetStderrEnabled(false);
    td::Engine::SetGameRegistration(&RegisterGameTypes);
    // Faults are collected instead of failing on the spot, so one run reports them for all
    // combinations.
    std::vector<std::string> faults;
    for (const char* language : {"en", "es"}) {
        td::Application::SetSystemLanguage(language);
        for (const td::Vector2Int shape : kShapes) {
            for (const char* scene : kScreens) {
                // The screen's size is given to the engine when it is built, so each shape needs a
                // new one: 2 languages, 4 shapes and 6 screens make 48 engines. The seed is the
                // same for all of them.
                td::Engine engine(td::EngineOptions{.contentRoot = TD_TEST_CONTENT_DIR,
                                                    .screenWidth = shape.x,
                                                    .screenHeight = shape.y,
                                                    .seed = 1});
                ASSERT_TRUE(engine.scenes().LoadSceneNow(scene)) << scene;
                // The scene runs for one frame before anything is measured.
                engine.input().BeginFrame();
                engine.Frame(1.0 / 60);
                // The returned vector lives until the loop ends, so its strings can be moved out
                // instead of copied.
                for (std::string& fault :
                     LayoutFaults(engine, fmt::format("{} {} {}x{}", scene, language, shape.x, shape.y)))
                    faults.push_back(std::move(fault));
            }
        }
    }
    // Put back for the tests that follow in the same process, once the last engine is gone.
    td::Engine::SetGameRegistration(nullptr);
    td::Debug::SetStderrEnabled(true);
    std::string report;
    for (const std::string& fault : faults) report += fault + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << report;
}

// The won, world-completed and lost panels with their report, buttons shown, over a level.
TEST(ScreenLayoutTest, TheEndOfMatchPanelsAndTheirReportFitEveryScreen) {
    const td::test::TempDir dataDir;
    td::Application::SetPersistentDataPath(dataDir.path());
    td::Debug::SetStderrEnabled(false);
    td::Engine::SetGameRegistration(&RegisterGameTypes);
    struct Ending {
        const char* scene;
        const char* panel;
        bool won;
    };
    // The two wins are needed because they bring up different panels: 01-03 the won panel, 01-08
    // the world-completed one. With 2 languages and 4 shapes this makes 24 engines.
    const Ending endings[] = {{"01-03", "LevelWonPanel", true},
                              {"01-08", "WorldCompletedPanel", true},
                              {"01-03", "GameOverPanel", false}};
    std::vector<std::string> faults;
    for (const char* language : {"en", "es"}) {
        td::Application::SetSystemLanguage(language);
        for (const td::Vector2Int shape : kShapes) {
            for (const Ending& ending : endings) {
                td::Engine engine(td::EngineOptions{.contentRoot = TD_TEST_CONTENT_DIR,
                                                    .screenWidth = shape.x,
                                                    .screenHeight = shape.y,
                                                    .seed = 1});
                ASSERT_TRUE(engine.scenes().LoadSceneNow(ending.scene)) << ending.scene;
                engine.input().BeginFrame();
                engine.Frame(1.0 / 60);
                // Looked up again for every engine, since each one loads its level anew and has
                // its own match.
                auto* match = GameMode::InstanceAs<EnemyWavesGameMode>();
                ASSERT_NE(match, nullptr);
                if (ending.won) {
                    // The win is announced as an event instead of being played out, while the loss
                    // below comes from taking all the lives that are left.
                    GameEventSystem::BroadcastYouWin();
                } else {
                    match->SubstractLives(match->lives);
                }
                // The panel comes up, the game eases to a standstill and the buttons follow the
                // advertisement.
                for (int frame = 0; frame < 12 * 60; ++frame) {
                    // 720 frames of a sixtieth of a second make twelve seconds. Checking earlier
                    // could find the panel without its buttons.
                    engine.input().BeginFrame();
                    engine.Frame(1.0 / 60);
                }
                const std::string where =
                    fmt::format("{} {} {} {}x{}", ending.panel, language, ending.scene, shape.x, shape.y);
                const td::Entity* panel = engine.world().FindByPath(std::string("LevelUI/") + ending.panel);
                EXPECT_TRUE(panel && panel->activeInHierarchy()) << where;
                const std::string panelPath = std::string("LevelUI/") + ending.panel;
                const td::Entity* report = engine.world().FindByPath(panelPath + "/Report");
                const td::Entity* box = engine.world().FindByPath(panelPath + "/Box");
                // Both are dereferenced below, so a missing one has to end the test here.
                ASSERT_TRUE(report && box) << where;
                EXPECT_TRUE(report->activeInHierarchy()) << where;
                EXPECT_TRUE(engine.world().FindByPath(panelPath + "/MainMenuButton")->activeInHierarchy())
                    << where << ": the buttons came up after the advertisement";
                // LayoutFaults looks for covered widgets under the Controls rule only, so the
                // report and the box are compared here on their own.
                if (Overlaps(engine.ui().ScreenRectOf(*report), engine.ui().ScreenRectOf(*box)))
                    faults.push_back(where + ": the report lies over the panel's box");
                for (std::string& fault : LayoutFaults(engine, where)) faults.push_back(std::move(fault));
            }
        }
    }
    td::Engine::SetGameRegistration(nullptr);
    td::Debug::SetStderrEnabled(true);
    std::string report;
    for (const std::string& fault : faults) report += fault + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << report;
}

}  // namespace
}  // namespace game::test
