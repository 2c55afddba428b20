#include "support/RunBinary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game::test {
namespace {

using Json = nlohmann::json;

const Json* Fields(const Json& dump, const std::string& entity, const std::string& component) {
    const Json* found = td::test::FindEntity(dump, entity);
    const Json* typed = found ? td::test::FindComponent(*found, component) : nullptr;
    return typed ? &typed->at("fields") : nullptr;
}

bool Active(const Json& dump, const std::string& entity) {
    const Json* found = td::test::FindEntity(dump, entity);
    return found && found->at("active").get<bool>();
}

// The continue yard: the first unit through takes the only life. The player continues after the
// advertisement, resumes, lets the last two units through and wins; the end-of-level buttons come
// up once the advertisement after the win is over.
TEST(LevelUIScenarioTest, ALostLevelIsContinuedAfterAnAdvertisementAndThenWon) {
    td::test::TempDir dir;
    dir.Write("input.jsonl",
              "{\"at\": 18.0, \"click\": \"LevelUI/GameOverPanel/ContinueButton\"}\n"
              "{\"at\": 18.5, \"click\": \"LevelUI/ContinueOfferPanel/YesButton\"}\n"
              "{\"at\": 25.0, \"click\": \"LevelUI/PausePanel/ResumeButton\"}\n");
    const td::test::BinaryResult run = td::test::RunBinary(
        {"--headless", "--scene", "Scenes/Test/ContinueYard", "--seconds", "55", "--seed", "3", "--ads",
         "finish", "--input", dir.File("input.jsonl"), "--trace", dir.File("trace.jsonl"), "--dump",
         dir.File("dump.json"), "--data-dir", dir.File("data")});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    std::vector<std::string> story;
    for (const Json& line : td::test::ReadJsonLines(dir.File("trace.jsonl"))) {
        const std::string kind = line["kind"];
        if (kind == "event" && line["name"] != "OnPlayDamageEffect") story.push_back(line["name"]);
        if (kind == "timedlog" && line["text"] == "The ad was successfully shown.") story.push_back("ad");
        if (kind == "log" && line["text"] == "ShowButtonsAfterAd") story.push_back("buttons");
        if (kind == "log" && line["level"] == "warning") {
            EXPECT_EQ(line["text"].get<std::string>().find("click"), std::string::npos)
                << "a click missed: " << line;
        }
    }
    EXPECT_EQ(story, (std::vector<std::string>{"OnGameOver", "ad", "OnUnPauseGame", "OnYouWin", "ad",
                                               "buttons", "buttons"}));

    const Json dump = td::test::ReadJson(dir.File("dump.json"));
    const Json* mode = Fields(dump, "GameMode", "EnemyWavesGameMode");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->at("lives"), 8) << "10 after the continue, two units through since";
    EXPECT_EQ(mode->at("coins"), 250) << "150 more than the 100 the match began with";
    EXPECT_EQ(mode->at("gameEnded"), true);

    EXPECT_TRUE(Active(dump, "LevelUI/LevelWonPanel"));
    for (const char* button : {"NextLevelButton", "WorldSelectorButton", "MainMenuButton"}) {
        EXPECT_TRUE(Active(dump, std::string("LevelUI/LevelWonPanel/") + button)) << button;
    }
    for (const char* hidden : {"PausePanel", "GameOverPanel", "ContinueOfferPanel", "WorldCompletedPanel"}) {
        EXPECT_FALSE(Active(dump, std::string("LevelUI/") + hidden)) << hidden;
    }
}

// Level 01-01 with its level UI: the build view's own buttons are hidden until a turret kind is
// picked, the pause button opens the pause panel, and after four steps in from the widest view the
// level opens with, a drag carries the map with the finger: 120 pixels in a second on a
// 720-pixel-high screen at size 4.5 are 1.5 units.
TEST(LevelUIScenarioTest, Level0101PausesFromItsButtonAndTheMapFollowsTheFinger) {
    td::test::TempDir dir;
    dir.Write("input.jsonl",
              "{\"at\": 0.2, \"key\": \"W\"}\n"
              "{\"at\": 0.3, \"key\": \"W\"}\n"
              "{\"at\": 0.4, \"key\": \"W\"}\n"
              "{\"at\": 0.5, \"key\": \"W\"}\n"
              "{\"at\": 1.0, \"drag\": {\"from\": [640, 360], \"to\": [760, 360], \"seconds\": 1}}\n"
              "{\"at\": 3.0, \"click\": \"LevelUI/PauseButton\"}\n");
    const td::test::BinaryResult run = td::test::RunBinary(
        {"--headless", "--scene", "01-01", "--seconds", "3.5", "--seed", "3", "--input",
         dir.File("input.jsonl"), "--dump", dir.File("dump.json"), "--data-dir", dir.File("data")});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const Json dump = td::test::ReadJson(dir.File("dump.json"));
    EXPECT_TRUE(Active(dump, "LevelUI/PausePanel"));
    EXPECT_FALSE(Active(dump, "BuildCanvas/BuildView")) << "shown only in the build view";
    EXPECT_FALSE(Active(dump, "LevelUI/MapOverlay"));

    const Json* camera = td::test::FindEntity(dump, "Main Camera");
    ASSERT_NE(camera, nullptr);
    const Json* lens = td::test::FindComponent(*camera, "Camera");
    ASSERT_NE(lens, nullptr);
    EXPECT_FLOAT_EQ(lens->at("fields").at("orthographicSize").get<float>(), 4.5f);
    EXPECT_NEAR(camera->at("position")[0].get<double>(), -1.5, 0.05) << "against the finger";
    EXPECT_NEAR(camera->at("position")[1].get<double>(), 0, 1e-6);
}

}  // namespace
}  // namespace game::test
