/*
 * Tests how winning levels moves a player's progress through two worlds of eight levels each, and
 * how the world and level records behave on their own. Most tests build a progress with Init, win
 * levels through WinLevel, and then compare whole copies or a flat list of unlocked flags.
 * WinLevel stores the result first and then calls UnlockNextLevel, which moves the frontier kept
 * in currentWorldIndex and currentLevelIndex. Levels played are numbered from 1, while those
 * indexes and the vectors count from 0.
 */
#include "app/GameProgess.h"

#include "platform/core/Debug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

// What the match state does when a level is won, in the game mode's numbering (from 1): record the
// result, then ask the progress to move the frontier.
void WinLevel(GameProgess& progress, int world, int level, int lives) {
    // Numbers from 1 become indexes from 0: world 2 level 3 is worlds[1].levels[2]. Both must name
    // an existing level, as they are not checked here.
    LevelProgress& won = progress.worlds[world - 1].levels[level - 1];
    if (!won.Completed()) {
        won.Complete(lives);
    } else if (won.score < lives) {
        // SetNewHighScore stores whatever it is given, so the comparison above is what keeps the
        // best score: after a 5, a win with 2 lives leaves the 5.
        won.SetNewHighScore(lives);
    }
    progress.UnlockNextLevel(PlayedLevel{world, level});
}

GameProgess NewProgress(bool completed = false) {
    GameProgess progress;
    progress.Init(2, completed);
    return progress;
}

// Flattens the worlds into one list in playing order, so level index l of world index w is entry w
// * 8 + l. World 2 level 1 is entry 8.
std::vector<bool> UnlockedFlags(const GameProgess& progress) {
    std::vector<bool> flags;
    for (const WorldProgress& world : progress.worlds) {
        for (const LevelProgress& level : world.levels) flags.push_back(level.Unlocked());
    }
    return flags;
}

TEST(GameProgressModel, ANewProgressUnlocksOnlyTheFirstLevel) {
    const GameProgess progress = NewProgress();
    ASSERT_EQ(progress.worlds.size(), 2u);
    EXPECT_EQ(progress.currentWorldIndex, 0);
    std::vector<bool> expected(16, false);
    expected[0] = true;
    EXPECT_EQ(UnlockedFlags(progress), expected);
    for (const WorldProgress& world : progress.worlds) {
        EXPECT_EQ(world.currentLevelIndex, 0);
        EXPECT_FALSE(world.Completed());
        ASSERT_EQ(world.levels.size(), 8u);
        for (const LevelProgress& level : world.levels) {
            EXPECT_EQ(level.score, 0);
            EXPECT_FALSE(level.Completed());
        }
    }
}

TEST(GameProgressModel, AnEditorProgressHasEverythingWonAndUnlockNextLevelNeverChangesIt) {
    GameProgess progress = NewProgress(true);
    // With everything won, the frontier rests on the last level of the last world: world index 1
    // here and level index 7 below.
    EXPECT_EQ(progress.currentWorldIndex, 1);
    for (const WorldProgress& world : progress.worlds) {
        EXPECT_TRUE(world.Completed());
        EXPECT_EQ(world.currentLevelIndex, 7);
        for (const LevelProgress& level : world.levels) {
            EXPECT_TRUE(level.Completed());
            EXPECT_TRUE(level.Unlocked());
            // The levels count as completed without a recorded win, so no score goes with them.
            EXPECT_EQ(level.score, 0);
        }
    }
    // A full copy, so the comparison after the loop notices a change in any field that equality
    // covers, not just the unlocked flags.
    const GameProgess before = progress;
    for (int world = 1; world <= 2; ++world) {
        for (int level = 1; level <= 8; ++level) progress.UnlockNextLevel(PlayedLevel{world, level});
    }
    EXPECT_EQ(progress, before);
}

TEST(GameProgressModel, WinningTheFrontierUnlocksTheNextLevel) {
    GameProgess progress = NewProgress();
    WinLevel(progress, 1, 1, 3);
    const WorldProgress& world = progress.worlds[0];
    EXPECT_TRUE(world.levels[0].Completed());
    EXPECT_EQ(world.levels[0].score, 3);
    EXPECT_TRUE(world.levels[1].Unlocked());
    EXPECT_FALSE(world.levels[2].Unlocked());
    EXPECT_EQ(world.currentLevelIndex, 1);
}

TEST(GameProgressModel, AReplayKeepsTheBestScoreAndUnlocksNothing) {
    GameProgess progress = NewProgress();
    WinLevel(progress, 1, 1, 3);
    // Taken after the first win, so levels 1 and 2 are already unlocked in it. The replays must
    // not add a third.
    const std::vector<bool> unlocked = UnlockedFlags(progress);
    struct Replay {
        int lives;
        int expectedScore;
    };
    // The order matters, as each replay starts from the score the one before left: 5 raises the 3,
    // 2 must not lower the 5, and an equal 5 changes nothing.
    for (const Replay replay : {Replay{5, 5}, Replay{2, 5}, Replay{5, 5}}) {
        WinLevel(progress, 1, 1, replay.lives);
        EXPECT_EQ(progress.worlds[0].levels[0].score, replay.expectedScore) << replay.lives << " lives";
        EXPECT_EQ(UnlockedFlags(progress), unlocked);
        EXPECT_EQ(progress.worlds[0].currentLevelIndex, 1);
    }
}

TEST(GameProgressModel, TheLastLevelOfAWorldOpensTheNextWorld) {
    GameProgess progress = NewProgress();
    for (int level = 1; level <= 8; ++level) WinLevel(progress, 1, level, 4);
    EXPECT_EQ(progress.currentWorldIndex, 1);
    EXPECT_TRUE(progress.worlds[1].levels[0].Unlocked());
    EXPECT_EQ(progress.worlds[1].currentLevelIndex, 0);
    // World 1's own index stays on its last level; only currentWorldIndex moves on.
    EXPECT_EQ(progress.worlds[0].currentLevelIndex, 7);
    EXPECT_FALSE(progress.worlds[0].Completed()) << "the finished world's flag is left alone";

    const GameProgess before = progress;
    for (int level = 1; level <= 8; ++level) {
        // Calls UnlockNextLevel directly, without recording a result, to show that the call alone
        // leaves the frontier in world 2 even for world 1's last level.
        progress.UnlockNextLevel(PlayedLevel{1, level});
        EXPECT_EQ(progress, before) << "replaying world 1 level " << level;
    }
}

TEST(GameProgressModel, PlayingEveryLevelInOrderStopsAtTheLastOne) {
    GameProgess progress = NewProgress();
    for (int world = 1; world <= 2; ++world) {
        for (int level = 1; level <= 8; ++level) {
            // The level number doubles as the lives left, which is why the last level must end
            // with a score of 8.
            WinLevel(progress, world, level, level);
            // The frontier is unlocked, and so is every level before it.
            const int frontier = progress.currentWorldIndex * 8 +
                                 progress.worlds[progress.currentWorldIndex].currentLevelIndex;
            const std::vector<bool> flags = UnlockedFlags(progress);
            // After world 1 level 3 the frontier is 0 * 8 + 3 = 3, so entries 0 to 3 are set.
            // After world 1 level 8 it is 1 * 8 + 0 = 8. The final win has nothing left to open,
            // so it stays at 15.
            for (int i = 0; i < 16; ++i) EXPECT_EQ(flags[i], i <= frontier) << "level " << i;
        }
    }
    EXPECT_EQ(progress.currentWorldIndex, 1);
    EXPECT_EQ(progress.worlds[1].currentLevelIndex, 7);
    EXPECT_TRUE(progress.worlds[1].levels[7].Completed());
    EXPECT_EQ(progress.worlds[1].levels[7].score, 8);
}

TEST(GameProgressModel, WithoutAGameModeNothingChangesAndBothLogsAreTold) {
    GameProgess progress = NewProgress();
    const GameProgess before = progress;
    std::vector<std::string> timedLog;
    // The capture has to exist before the call it listens to.
    const td::LogCapture log;
    progress.UnlockNextLevel(std::nullopt,
                             [&timedLog](std::string_view line) { timedLog.emplace_back(line); });
    EXPECT_EQ(progress, before);
    EXPECT_TRUE(log.Contains(td::LogLevel::Error, "No TurretDefenseGameMode instance"));
    EXPECT_EQ(timedLog, std::vector<std::string>{"No TurretDefenseGameMode instance"});
}

TEST(GameProgressModel, AProgressWithoutWorldsRefusesToUnlockInsteadOfCrashing) {
    // Without Init the list of worlds is empty, so there is no frontier level to look up.
    GameProgess progress;
    const td::LogCapture log;
    progress.UnlockNextLevel(PlayedLevel{1, 1});
    EXPECT_TRUE(progress.worlds.empty());
    EXPECT_EQ(
        log.Count(td::LogLevel::Error, "The progress has no frontier level; Init or LoadFromFile first"), 1);
}

TEST(GameProgressModel, InitNeedsAtLeastOneWorld) {
    GameProgess progress;
    const td::LogCapture log;
    progress.Init(0);
    // The request for 0 is reported, and a usable progress with one world is still built.
    EXPECT_EQ(progress.worlds.size(), 1u);
    EXPECT_TRUE(progress.worlds[0].levels[0].Unlocked());
    EXPECT_TRUE(log.Contains(td::LogLevel::Error, "A progress needs at least one world, not 0"));
}

TEST(GameProgressModel, CheckCompletionNeedsEveryLevelWon) {
    WorldProgress world;
    for (int i = 0; i < 7; ++i) world.levels[i].Complete(1);
    EXPECT_FALSE(world.CheckCompletion());
    // A failed check leaves the index and the flag as they were. A successful one, below, changes
    // both: the index goes to 7 and the world becomes completed.
    EXPECT_EQ(world.currentLevelIndex, 0);
    EXPECT_FALSE(world.Completed());

    world.levels[7].Complete(1);
    EXPECT_TRUE(world.CheckCompletion());
    EXPECT_EQ(world.currentLevelIndex, 7);
    EXPECT_TRUE(world.Completed());
}

TEST(GameProgressModel, CheckCompletionReturnsTheStoredFlagOfAnUnfinishedWorld) {
    WorldProgress completed(true);
    // Replaces one level with an unlocked but unwon one, so the levels no longer agree with the
    // world's completed flag.
    completed.levels[3] = LevelProgress(true, false);
    // A value other than 7 serves as a marker: had the check taken the world for fully won, it
    // would have moved the index to 7.
    completed.currentLevelIndex = 2;
    EXPECT_TRUE(completed.CheckCompletion());
    EXPECT_EQ(completed.currentLevelIndex, 2);
}

TEST(GameProgressModel, LevelOperations) {
    LevelProgress level;
    EXPECT_FALSE(level.Unlocked());
    EXPECT_FALSE(level.Completed());
    level.Unlock();
    EXPECT_TRUE(level.Unlocked());
    level.Complete(4);
    EXPECT_TRUE(level.Completed());
    EXPECT_EQ(level.score, 4);
    level.SetNewHighScore(2);
    EXPECT_EQ(level.score, 2) << "the caller decides whether a score is better";
    const LevelProgress built(true, true);
    EXPECT_TRUE(built.Unlocked());
    EXPECT_TRUE(built.Completed());
    EXPECT_EQ(built.score, 0);
}

}  // namespace
}  // namespace game
