// A button that changes scene, pressed twice before its transition has covered the screen, changes
// scene once: the first press goes through and the game goes on (a second load behind the first
// once held the loading screen at 0 for good).

#include "support/RunBinary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game::test {
namespace {

using Json = nlohmann::json;

// Runs the game binary on scripted input that asks for a second scene change while the first is
// still under way, then judges the run by its output and its dump. Each case gives the start, the
// input, the length of the run and the scene it must end in, and one loop plays them all.
struct DoubleTapCase {
    const char* name;
    const char* startScene;  // empty: the game's own start
    std::string input;
    double seconds;
    const char* endScene;
};

TEST(SceneChangeScenarioTest, ASecondPressWhileTheSceneChangesIsIgnoredAndTheGameGoesOn) {
    // The second press follows the first by 0.3 or 0.5 seconds. In the first two cases a later tap
    // shows that the game still responds; in the third the second press is on another button, so
    // ending in 01-01 shows that the first press won.
    const std::vector<DoubleTapCase> cases = {
        {"PLAY! twice, then level 1", "",
         "{\"at\": 1.0, \"tap\": [640, 335]}\n{\"at\": 1.3, \"tap\": [640, 335]}\n"
         "{\"at\": 8.0, \"tap\": [250, 385]}\n",
         40, "MapLoader"},
        {"the pause panel's world selector twice, then level 1", "Scenes/World1/01-01",
         "{\"at\": 1.0, \"click\": \"LevelUI/PauseButton\"}\n"
         "{\"at\": 2.0, \"click\": \"LevelUI/PausePanel/WorldSelectorButton\"}\n"
         "{\"at\": 2.3, \"click\": \"LevelUI/PausePanel/WorldSelectorButton\"}\n"
         "{\"at\": 9.0, \"tap\": [250, 385]}\n",
         40, "MapLoader"},
        {"restart, then the world selector while the fade covers", "Scenes/World1/01-01",
         "{\"at\": 1.0, \"click\": \"LevelUI/PauseButton\"}\n"
         "{\"at\": 2.0, \"click\": \"LevelUI/PausePanel/RestartButton\"}\n"
         "{\"at\": 2.5, \"click\": \"LevelUI/PausePanel/WorldSelectorButton\"}\n",
         12, "01-01"},
    };
    for (const DoubleTapCase& c : cases) {
        // Each case gets its own directory, so no saved data carries over from the case before.
        td::test::TempDir dir;
        dir.Write("input.jsonl", c.input);
        std::vector<std::string> arguments = {"--headless",
                                              "--seconds",
                                              std::to_string(c.seconds),
                                              "--input",
                                              dir.File("input.jsonl"),
                                              "--dump",
                                              dir.File("dump.json"),
                                              "--data-dir",
                                              dir.File("data")};
        if (*c.startScene) arguments.insert(arguments.end(), {"--scene", c.startScene});
        const td::test::BinaryResult run = td::test::RunBinary(arguments);
        ASSERT_EQ(run.exitCode, 0) << c.name << "\n" << run.output;
        // This line in the output proves that the second press arrived during the change. Without
        // the check, a press that missed its button would pass unnoticed.
        EXPECT_NE(run.output.find("A scene change is under way"), std::string::npos) << c.name;

        const Json dump = td::test::ReadJson(dir.File("dump.json"));
        EXPECT_EQ(dump.at("scene"), c.endScene) << c.name;
        // The scene's name would be the same if loading hung, so the play button has to be active
        // as well.
        if (std::string(c.endScene) == "MapLoader") {
            const Json* play = td::test::FindEntity(dump, "Canvas/LoadingScreen/PlayButton");
            ASSERT_NE(play, nullptr) << c.name;
            EXPECT_TRUE(play->at("active").get<bool>()) << c.name << ": the level has loaded";
        }
    }
}

}  // namespace
}  // namespace game::test
