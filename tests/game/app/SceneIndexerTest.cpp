/*
 * Checks how a level is looked up by key and then loaded through the loading screen. The index
 * tests fill a SceneIndexer from the shipped scene list and query it without an engine. The
 * loading screen tests run the real MapLoader scene frame by frame: the chosen world and level go
 * into the static NextLevelInfo first, then the scene is opened, and the loader's bar, figure,
 * play button and log are observed. Both sides count worlds and levels from zero, while scene
 * names count from one.
 */
#include "app/LevelId.h"
#include "app/LevelLoader.h"
#include "app/NextLevelInfo.h"
#include "app/SceneIndexer.h"

#include "game/app/ShellTest.h"
#include "platform/engine/SceneManager.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UISystem.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace game::test {
namespace {

// The levels of the shipped content's scene index.
std::vector<LevelId> ShippedLevels() {
    std::ifstream in(std::string(TD_TEST_CONTENT_DIR) + "/Scenes/Index.json");
    return LevelsOf(nlohmann::json::parse(in)["scenes"].get<std::vector<std::string>>());
}

// A case without an entry expects Get to return null for that key.
struct KeyCase {
    std::int32_t key;
    std::optional<SceneInfo> entry;
};

class SceneIndexerKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SceneIndexerKeyTest, GetFindsTheEntryOfAKeyOrNothing) {
    SceneIndexer index;
    index.Init(ShippedLevels());
    const SceneInfo* found = index.Get(GetParam().key);
    if (GetParam().entry) {
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(*found, *GetParam().entry);
    } else {
        EXPECT_EQ(found, nullptr);
    }
}

// Level keys lead to the loading screen with zero-based indexes, not to the level's own scene: 27
// is 20 + 7, so world index 1 and level index 7. Keys 18 and 28 would be a ninth level of each
// world, and 5 and 9 lie between the menu scenes and the first level.
INSTANTIATE_TEST_SUITE_P(Keys, SceneIndexerKeyTest,
                         ::testing::Values(KeyCase{0, SceneInfo("Scenes/main menu")},
                                           KeyCase{4, SceneInfo("Scenes/powerupscene")},
                                           KeyCase{10, SceneInfo("Scenes/MapLoader", 0, 0)},
                                           KeyCase{13, SceneInfo("Scenes/MapLoader", 0, 3)},
                                           KeyCase{20, SceneInfo("Scenes/MapLoader", 1, 0)},
                                           KeyCase{27, SceneInfo("Scenes/MapLoader", 1, 7)},
                                           KeyCase{18, std::nullopt}, KeyCase{5, std::nullopt},
                                           KeyCase{9, std::nullopt}, KeyCase{28, std::nullopt},
                                           KeyCase{-1, std::nullopt}));

// The total depends on the shipped scene list passed to Init, so adding a level there means
// updating this number.
TEST(SceneIndexerTest, HoldsTwentyOneEntries) {
    SceneIndexer index;
    index.Init(ShippedLevels());
    EXPECT_EQ(index.Scenes.size(), 21u);
}

TEST(LevelLoaderTest, ComposesTheLevelScenePath) {
    EXPECT_EQ(LevelLoader::LevelScenePath(0, 0), "Scenes/World1/01-01");
    EXPECT_EQ(LevelLoader::LevelScenePath(1, 7), "Scenes/World2/02-08");
    EXPECT_EQ(LevelLoader::LevelScenePath(1, 2), "Scenes/World2/02-03");
}

// The shipped loading scene, started directly.
class MapLoaderTest : public ShellTest {
  protected:
    // The selection is static and outlives a test, so it is reset here and again in TearDown;
    // otherwise one test's level would leak into the next.
    void SetUp() override {
        ShellTest::SetUp();
        NextLevelInfo::SetNextWorld(0);
        NextLevelInfo::SetNextLevel(0);
    }
    void TearDown() override {
        NextLevelInfo::SetNextWorld(0);
        NextLevelInfo::SetNextLevel(0);
        ShellTest::TearDown();
    }
    // Call this after choosing the level in NextLevelInfo. A failed ASSERT_TRUE returns only from
    // this helper, not from the calling test, and leaves both pointers null.
    void Open() {
        ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/MapLoader"));
        loader_ = world().FindByPath("Loader")->GetComponent<LevelLoader>();
        play_ = world().FindByPath("Canvas/LoadingScreen/PlayButton");
    }
    std::string Figure() const { return loader_->progressText->text; }
    float Bar() const { return loader_->slider->value(); }

    // Both point into the opened loading scene and are not owned, so use them only while that
    // scene is active.
    LevelLoader* loader_ = nullptr;
    td::Entity* play_ = nullptr;
};

// The loading screen names the level it loads, as the level's own label will.
TEST_F(MapLoaderTest, NamesTheLevelItLoads) {
    NextLevelInfo::SetNextWorld(1);
    NextLevelInfo::SetNextLevel(2);
    Open();
    Frames(1);
    EXPECT_EQ(world().FindByPath("Canvas/LoadingScreen/LevelName")->GetComponent<td::Text>()->text,
              "world 02   level 03");
}

TEST_F(MapLoaderTest, TheBarAndFigureFollowTheLoadAsAFractionOfNinetyPercent) {
    Open();
    Frames(1);
    // A load progress of 0.45 is half of 0.9, so the bar stands at 0.5 and the figure reads
    // 50/100.
    EXPECT_FLOAT_EQ(loader_->ShowProgress(0.45f), 0.5f);
    EXPECT_FLOAT_EQ(Bar(), 0.5f);
    EXPECT_EQ(Figure(), "50/100");
    loader_->ShowProgress(0.9f);
    EXPECT_FLOAT_EQ(Bar(), 1.0f);
    EXPECT_EQ(Figure(), "100/100");
    EXPECT_EQ(LevelLoader::ProgressFigure(0.999f), "99/100") << "the fraction is dropped";
}

TEST_F(MapLoaderTest, ThePlayButtonAppearsTheFrameAfterTheLoadIsReadyAndStartsTheLevel) {
    Open();
    Frames(1);
    EXPECT_EQ(loader_->nextScene(), "Scenes/World1/01-01");
    EXPECT_FALSE(play_->activeSelf());
    // One frame has already run, so this stops one frame short of the first full second.
    PlaySeconds(1 - 2 * td::test::kFrame);
    EXPECT_FALSE(play_->activeSelf()) << "hidden during the first real second";
    EXPECT_EQ(Figure(), "0/100");

    while (Figure() != "100/100" && engine().time().realtime < 2) Frames(1);
    ASSERT_EQ(Figure(), "100/100");
    EXPECT_FALSE(play_->activeSelf());
    Frames(1);
    EXPECT_TRUE(play_->activeSelf()) << "shown in the frame after the figure reads 100/100";

    PlaySeconds(3);
    EXPECT_EQ(engine().scenes().activeScene().name, "MapLoader") << "nothing starts before play is pressed";
    ASSERT_TRUE(engine().ui().Click(*play_->GetComponent<td::Button>()));
    PlaySeconds(2.1);
    EXPECT_EQ(engine().scenes().activeScene().name, "01-01");
}

// A level that cannot be played is never started: the loader reports it and takes the player back
// to the world selector instead of leaving the loading screen without a play button.
TEST_F(MapLoaderTest, ALevelWithoutASceneIsReportedAndThePlayerGoesBackToTheWorldSelector) {
    // Every level of the two worlds has its scene; a third world has none.
    MakeManager();
    // Index 2 is the third world, hence the path Scenes/World3/03-01.
    NextLevelInfo::SetNextWorld(2);
    NextLevelInfo::SetNextLevel(0);
    Open();
    Frames(1);
    EXPECT_EQ(loader_->nextScene(), "Scenes/World3/03-01");
    EXPECT_FALSE(play_->activeSelf());
    PlaySeconds(3);
    EXPECT_TRUE(log_.Contains(td::LogLevel::Info, "Scenes/World3/03-01"));
    EXPECT_TRUE(log_.Contains(td::LogLevel::Error, "The level scene 'Scenes/World3/03-01' cannot be loaded"));
    EXPECT_EQ(engine().scenes().activeScene().name, "world selector");
}

}  // namespace
}  // namespace game::test
