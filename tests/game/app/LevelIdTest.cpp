/*
 * Pins the round trip between a level's world and number and its scene name, paths, key and
 * indexes. Each case is formatted and parsed back, so a change to the spelling must reach both
 * directions. Text that is not exactly a level name yields no level.
 */
#include "app/LevelId.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace game::test {
namespace {

// Every name a level goes by, from its world and number; and back from a scene's name or path.
TEST(LevelId, NamesALevelEveryWayTheGameSpellsIt) {
    struct Case {
        LevelId level;
        std::string scenePath;
        std::int32_t key;
    };
    // The key is ten times the world plus the number less one: {2, 8} gives 20 + 7 = 27 and {10,
    // 12} gives 100 + 11 = 111.
    const Case cases[] = {{{1, 1}, "Scenes/World1/01-01", 10},
                          {{2, 8}, "Scenes/World2/02-08", 27},
                          {{3, 1}, "Scenes/World3/03-01", 30},
                          // Numbers of two digits keep the single leading zero.
                          {{10, 12}, "Scenes/World10/010-012", 111}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.level.ScenePath(), c.scenePath);
        EXPECT_EQ(c.level.SceneKey(), c.key) << c.scenePath;
        const std::string name = c.scenePath.substr(c.scenePath.rfind('/') + 1);
        EXPECT_EQ(c.level.SceneName(), name);
        EXPECT_EQ(c.level.LevelDataPath(), "LevelData/" + name);
        EXPECT_EQ(c.level.MapPath(), "Maps/" + name);
        EXPECT_EQ(LevelId::FromScene(c.scenePath), c.level);
        EXPECT_EQ(LevelId::FromScene(name), c.level);
        EXPECT_EQ(LevelId::FromIndices(c.level.WorldIndex(), c.level.LevelIndex()), c.level);
    }
}

// World and number start at 1 and carry exactly one leading zero, so "00-01", "1-01" and "01-001"
// are all refused.
TEST(LevelId, OtherScenesAreNoLevel) {
    for (const char* scene : {"main menu", "Scenes/MapLoader", "1-01", "01-1", "00-01", "01-00", "01-001",
                              "0-01", "01-", "-01", "01_01", "0a-01", "01-01x", "01-0+1", "Scenes/World1/"})
        EXPECT_EQ(LevelId::FromScene(scene), std::nullopt) << scene;
}

TEST(LevelId, TheLevelsOfASceneIndexAreItsLevelScenesInItsOrder) {
    EXPECT_EQ(
        LevelsOf({"Scenes/main menu", "Scenes/World2/02-03", "Scenes/MapLoader", "Scenes/World1/01-01"}),
        (std::vector<LevelId>{{2, 3}, {1, 1}}));
}

}  // namespace
}  // namespace game::test
