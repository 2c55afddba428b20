// The level replays a windowed game keeps: one for each level left (or in play at the end), none
// for other scenes, and only the newest two.

#include "platform/harness/LevelReplays.h"
#include "support/RunBinary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

namespace td::test {
namespace {

using ::testing::MatchesRegex;

// The tests hand this to LevelReplays as its test for a level: a prefix match, so
// "Scenes/World1/01-02" passes while "Scenes/MapLoader" and "Scenes/main menu" do not.
bool IsLevel(std::string_view path) {
    return path.starts_with("Scenes/World");
}

TEST(LevelReplaysTest, ALevelLeftOrInPlayAtTheEndIsKeptAndOtherScenesAreNot) {
    TempDir dir;
    LevelReplays levels(dir.path(), &IsLevel);
    EXPECT_FALSE(levels.SceneChanged("Scenes/main menu")) << "entering the menu leaves no level";
    EXPECT_FALSE(levels.SceneChanged("Scenes/World1/01-02")) << "entering a level leaves none";
    // The path comes on the change away from a level and is named after the level left: the last
    // part of its scene path, 01-02, not the scene now entered.
    const auto left = levels.SceneChanged("Scenes/MapLoader");
    ASSERT_TRUE(left);
    EXPECT_EQ(left->parent_path(), dir.path());
    EXPECT_THAT(left->filename().string(), MatchesRegex("level-[0-9]{8}-[0-9]{6}-01-02\\.tdreplay"));
    EXPECT_FALSE(levels.SceneChanged("Scenes/World2/02-05"));
    const auto atEnd = levels.SessionEnds();
    ASSERT_TRUE(atEnd);
    EXPECT_THAT(atEnd->filename().string(), MatchesRegex("level-.*-02-05\\.tdreplay"));
    EXPECT_FALSE(levels.SessionEnds()) << "once";
}

TEST(LevelReplaysTest, OnlyTheNewestTwoLevelReplaysStay) {
    TempDir dir;
    // The stamp in the name decides the age: 02-08 has the highest level number and is the last
    // level replay written here, yet its stamp is the oldest, so it goes along with 01-01.
    for (const char* name : {"level-20261201-100000-01-01.tdreplay", "level-20261201-110000-01-02.tdreplay",
                             "level-20261202-090000-01-03.tdreplay", "level-20261130-235959-02-08.tdreplay",
                             "session.tdreplay", "notes.txt"}) {
        std::ofstream(dir.path() / name) << "x";
    }
    LevelReplays(dir.path(), &IsLevel).Prune();
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        left.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no set order, so they are sorted before the
    // comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"level-20261201-110000-01-02.tdreplay",
                                              "level-20261202-090000-01-03.tdreplay", "notes.txt",
                                              "session.tdreplay"}));
}

}  // namespace
}  // namespace td::test
