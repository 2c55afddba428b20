// The world selector on its real scene (level buttons from the saved progress, paging between the
// worlds) and the world and level labels of a level scene.

#include "app/GameManager.h"
#include "app/GameProgressSetter.h"
#include "app/UICurrentLevel.h"
#include "app/UICurrentWorld.h"
#include "app/WorldSelectorMovement.h"
#include "game/app/ShellTest.h"
#include "match/GameMode.h"
#include "match/TurretDefenseGameMode.h"
#include "platform/core/Application.h"
#include "ui/StarRow.h"

#include "platform/core/Time.h"
#include "platform/engine/SceneManager.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UISystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace game::test {
namespace {

using td::test::kFrame;

// Every helper looks its entity up by path at the call, so after a second OpenWorldSelector it
// reads the newly loaded scene. The results are dereferenced unchecked, so the scene must be open
// first. World and level numbers count from 1 here, as in the entity names, while the progress
// arrays count from 0.
class WorldMapTest : public ShellTest {
  protected:
    void OpenWorldSelector() { ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/world selector")); }
    td::Entity& LevelButton(int worldNumber, int level) {
        return *world().FindByPath("Canvas/WorldPanel/World" + std::to_string(worldNumber) + "/Levels/Level" +
                                   std::to_string(level));
    }
    bool Unlocked(int world, int level) {
        return LevelButton(world, level).GetComponent<td::Button>()->interactable;
    }
    // `child` is an index among the button's children, given by the GameProgressSetter constants;
    // the stars and the lock are looked up with Find instead.
    std::string Label(int world, int level, int child) {
        return LevelButton(world, level).GetChild(child)->GetComponent<td::Text>()->text;
    }
    WorldSelectorMovement& Movement() {
        return *world().FindByPath("WorldSelector")->GetComponent<WorldSelectorMovement>();
    }
    int BestStars(int world, int level) {
        return LevelButton(world, level)
            .Find(GameProgressSetter::kStarsChild)
            ->GetComponent<StarRow>()
            ->Shown();
    }
    bool LockShown(int world, int level) {
        return LevelButton(world, level).Find(GameProgressSetter::kLockChild)->activeSelf();
    }
    // Paging moves the strip that holds the worlds, not the worlds themselves, so going forward
    // shows as a negative x.
    td::Vector2 StripPosition() {
        return world().FindByPath("Canvas/WorldPanel")->GetComponent<td::RectTransform>()->anchoredPosition();
    }
};

TEST_F(WorldMapTest, ANewProgressOpensOnlyTheFirstLevelAndEveryScoreIsZero) {
    OpenWorldSelector();
    Frames(1);
    for (int world = 1; world <= 2; ++world) {
        for (int level = 1; level <= 8; ++level) {
            SCOPED_TRACE(std::to_string(world) + "-" + std::to_string(level));
            // The expected value is itself the condition: true for 1-1 alone, false for the other
            // fifteen buttons.
            EXPECT_EQ(Unlocked(world, level), world == 1 && level == 1);
            EXPECT_EQ(Label(world, level, GameProgressSetter::kScoreLabelChild), "0");
        }
    }
    EXPECT_EQ(Label(1, 1, GameProgressSetter::kLivesLabelChild), "10") << "level 01-01 starts with 10 lives";
}

TEST_F(WorldMapTest, AfterWinningTheFirstLevelWithSevenLivesTheNextVisitShowsTheScoreAndTheSecondLevel) {
    OpenWorldSelector();
    Frames(1);
    GameProgess& progress = GameManager::Instance()->progress;
    // Index 0 is level 1 in the arrays, while PlayedLevel below takes the numbers from 1. Complete
    // stores the score; opening 1-2 takes the separate UnlockNextLevel call.
    progress.worlds[0].levels[0].Complete(7);
    progress.UnlockNextLevel(PlayedLevel{.currentWorld = 1, .currentLevel = 1});
    EXPECT_EQ(Label(1, 1, GameProgressSetter::kScoreLabelChild), "0") << "the open screen is not refreshed";
    EXPECT_FALSE(Unlocked(1, 2));

    OpenWorldSelector();
    Frames(1);
    EXPECT_EQ(Label(1, 1, GameProgressSetter::kScoreLabelChild), "7");
    EXPECT_EQ(Label(1, 1, GameProgressSetter::kLivesLabelChild), "10");
    EXPECT_TRUE(Unlocked(1, 1));
    EXPECT_TRUE(Unlocked(1, 2));
    // The unlock reaches exactly one level: neither the one after it nor the next world opens.
    EXPECT_FALSE(Unlocked(1, 3));
    EXPECT_FALSE(Unlocked(2, 1));
}

// Levels 01-01, 01-02 and 01-04 start with 10 lives and 01-05 with 9: the best scores 10, 7 and 2
// of 10 earn three, two and one stars; 7 of 9 is 78 %, two stars; a level never won shows none.
TEST_F(WorldMapTest, EachLevelShowsTheStarsOfItsBestScoreAndLockedLevelsCarryALock) {
    OpenWorldSelector();
    Frames(1);
    GameProgess& progress = GameManager::Instance()->progress;
    // Indices 0, 1, 3 and 4 are levels 1, 2, 4 and 5; level 3 is left without a score on purpose,
    // for the case of no stars.
    progress.worlds[0].levels[0].Complete(10);
    progress.worlds[0].levels[1].Complete(7);
    progress.worlds[0].levels[3].Complete(2);
    progress.worlds[0].levels[4].Complete(7);
    // Only 1-2 is unlocked by hand. 1-4 has a score but no unlock, which shows that stars follow
    // the score and the lock follows the unlocked state, independently of each other.
    progress.worlds[0].levels[1].Unlock();

    OpenWorldSelector();
    Frames(1);
    EXPECT_EQ(BestStars(1, 1), 3);
    EXPECT_EQ(BestStars(1, 2), 2);
    EXPECT_EQ(BestStars(1, 3), 0) << "never won";
    EXPECT_EQ(BestStars(1, 4), 1);
    EXPECT_EQ(BestStars(1, 5), 2);
    EXPECT_EQ(BestStars(2, 1), 0);
    EXPECT_EQ(Label(1, 2, GameProgressSetter::kScoreLabelChild), "7") << "the score label stays as it was";
    EXPECT_EQ(Label(1, 2, GameProgressSetter::kLivesLabelChild), "10");

    EXPECT_FALSE(LockShown(1, 1));
    EXPECT_FALSE(LockShown(1, 2));
    EXPECT_TRUE(LockShown(1, 3));
    EXPECT_TRUE(LockShown(1, 4)) << "won out of order, still locked";
    EXPECT_TRUE(LockShown(2, 1));
}

TEST_F(WorldMapTest, PagesSlideFourTenthsOfASecondWithACircularEaseAndStopAtTheEnds) {
    OpenWorldSelector();
    Frames(1);
    WorldSelectorMovement& movement = Movement();
    // A round page width set by the test, so that the expected positions below do not depend on
    // the layout of the scene.
    movement.offset = 500;
    // maxWorlds is a count while currentWorld() is an index from 0, so with two worlds the ends
    // are 0 and 1.
    ASSERT_EQ(movement.maxWorlds, 2);

    // The index changes at once, before a frame has run; only the strip takes time to follow.
    movement.ChangePage(+1);
    EXPECT_EQ(movement.currentWorld(), 1);
    Frames(12);  // 0.2 s: half the time, 1 - (0.5 - 1)^2 under the root of the way
    // The root of 0.75 is about 0.866, so the strip should be near -433; the tolerance of 30
    // leaves room for a frame more or less.
    EXPECT_NEAR(StripPosition().x, -500 * std::sqrt(0.75f), 500 * 0.06f);
    Frames(11);
    // After 23 of 24 frames the ease gives about 0.9991 of the way, near -499.6, so the strict
    // comparison still tells it from the end.
    EXPECT_GT(StripPosition().x, -500) << "not there one frame early";
    Frames(2);
    EXPECT_FLOAT_EQ(StripPosition().x, -500);
    EXPECT_FLOAT_EQ(StripPosition().y, 0);

    movement.ChangePage(+1);
    // Longer than a whole slide of 24 frames, so a move past the end would have time to show.
    Frames(30);
    EXPECT_EQ(movement.currentWorld(), 1) << "past the last page nothing happens";
    EXPECT_FLOAT_EQ(StripPosition().x, -500);

    movement.ChangePage(-1);
    Frames(25);
    EXPECT_EQ(movement.currentWorld(), 0);
    EXPECT_FLOAT_EQ(StripPosition().x, 0);

    movement.ChangePage(-1);
    Frames(30);
    EXPECT_EQ(movement.currentWorld(), 0) << "before the first page nothing happens";
    EXPECT_FLOAT_EQ(StripPosition().x, 0);
}

// Reduced motion: a page is a cut, there in the frame after the press.
TEST_F(WorldMapTest, WithReducedMotionAPageChangeIsACut) {
    // The settings are static and outlive the test, so they are put back at the end; otherwise
    // later tests in the same process would run with reduced motion.
    const td::PlayerSettings saved = td::Application::Settings();
    td::Application::UseSettings({.reducedMotion = true});
    OpenWorldSelector();
    Frames(1);
    WorldSelectorMovement& movement = Movement();
    movement.offset = 500;
    movement.ChangePage(+1);
    Frames(1);
    // A slide would have covered only about 0.29 of the way after one frame, near -143, so the
    // full -500 proves the cut.
    EXPECT_FLOAT_EQ(StripPosition().x, -500);
    movement.ChangePage(-1);
    Frames(1);
    EXPECT_FLOAT_EQ(StripPosition().x, 0);
    td::Application::UseSettings(saved);
}

TEST_F(WorldMapTest, TheSelectorStartsOnTheFirstWorldAtFullSpeedWhateverTheLastVisitLeft) {
    OpenWorldSelector();
    Frames(1);
    Movement().ChangePage(+1);
    Frames(30);
    td::Time::SetTimeScale(0);  // as a finished match leaves it

    OpenWorldSelector();
    Frames(1);
    EXPECT_EQ(Movement().currentWorld(), 0);
    EXPECT_FLOAT_EQ(StripPosition().x, 0);
    // Nothing in the test sets the scale back from 0, so opening the selector must do it.
    EXPECT_EQ(td::Time::timeScale(), 1);
}

TEST_F(WorldMapTest, TheScenePagesThroughItsButtonsByOneWorldWidth) {
    OpenWorldSelector();
    Frames(1);
    auto& next = *world().FindByPath("Canvas/NextButton")->GetComponent<td::Button>();
    // Goes through the UI and the scene's own button, with the offset the scene holds, where the
    // tests above call ChangePage directly.
    ASSERT_TRUE(engine().ui().Click(next));
    Frames(30);
    const td::Entity* secondWorld = world().FindByPath("Canvas/WorldPanel/World2");
    // The sum is zero when the strip has moved back by exactly the second world's place in it:
    // with World2 at 800, say, the strip must rest at -800.
    EXPECT_FLOAT_EQ(StripPosition().x + secondWorld->localPosition().x, 0)
        << "world 2 rests where world 1 was";
}

// No scene is loaded here; the tests build just the entities the labels need.
class LevelLabelsTest : public ShellTest {
  protected:
    td::Text& Label(const char* name) {
        td::Entity* entity = world().CreateEntity(name);
        return *entity->AddComponent<td::Text>();
    }
};

TEST_F(LevelLabelsTest, WorldTwoLevelThreeReadsTwoDigits) {
    td::Entity* modeEntity = world().CreateEntity("GameMode");
    auto* mode = modeEntity->AddComponent<TurretDefenseGameMode>();
    mode->currentWorld = 2;
    mode->currentLevel = 3;
    modeEntity->AddComponent<GameMode>();
    td::Text& worldLabel = Label("World");
    td::Text& levelLabel = Label("Level");
    // The component's currentWorld is the text it writes to, unlike the mode's field of the same
    // name, which is the number.
    worldLabel.entity().AddComponent<UICurrentWorld>()->currentWorld = &worldLabel;
    levelLabel.entity().AddComponent<UICurrentLevel>()->currentLevel = &levelLabel;
    Frames(1);
    EXPECT_EQ(worldLabel.text, "02");
    EXPECT_EQ(levelLabel.text, "03");

    mode->currentLevel = 12;
    Frames(1);
    EXPECT_EQ(levelLabel.text, "03") << "set once, before the first frame";
}

TEST_F(LevelLabelsTest, WithoutAGameModeBothLabelsReadZeroAndEachReportsIt) {
    td::Text& worldLabel = Label("World");
    td::Text& levelLabel = Label("Level");
    worldLabel.entity().AddComponent<UICurrentWorld>()->currentWorld = &worldLabel;
    levelLabel.entity().AddComponent<UICurrentLevel>()->currentLevel = &levelLabel;
    // Two frames, so that a report repeated in every frame would push the count below past 2.
    Frames(2);
    EXPECT_EQ(worldLabel.text, "00");
    EXPECT_EQ(levelLabel.text, "00");
    int reports = 0;
    for (const std::string& line : DebugLines()) reports += line == "No TurretDefenseGameMode";
    EXPECT_EQ(reports, 2);
}

}  // namespace
}  // namespace game::test
