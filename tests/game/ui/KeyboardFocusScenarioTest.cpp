// Play without a pointer, through the game binary: Tab and the arrow keys move the focus over the
// buttons the pointer could press now, Return and Space press the focused one; the focus shows
// only from the first of those keys until the pointer is used, and never goes to a button a panel
// covers.

#include "support/RunBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace game::test {
namespace {

using Json = nlohmann::json;

struct Played {
    std::vector<std::string> scenes;  // the scenes switched to, in order
    double timeScale = -1;
};

Played Play(const std::string& scene, const std::vector<std::string>& keys, double seconds) {
    const td::test::TempDir dir;
    std::string input;
    double at = 0.5;
    for (const std::string& key : keys) {
        input += key.front() == '{' ? key + "\n"
                                    : R"({"at": )" + std::to_string(at) + R"(, "key": ")" + key + "\"}\n";
        at += 0.1;
    }
    dir.Write("input.jsonl", input);
    const td::test::BinaryResult run =
        td::test::RunBinary({"--headless", "--scene", scene, "--seconds", std::to_string(seconds), "--input",
                             dir.File("input.jsonl"), "--data-dir", dir.File("data"), "--trace",
                             dir.File("trace.jsonl"), "--dump", dir.File("dump.json")});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    Played played;
    for (const Json& line : td::test::ReadJsonLines(dir.File("trace.jsonl"))) {
        if (line.value("kind", "") == "scene") played.scenes.push_back(line.value("name", ""));
    }
    played.timeScale = td::test::ReadJson(dir.File("dump.json")).value("timeScale", -1.0);
    return played;
}

TEST(KeyboardFocusScenarioTest, TheKeysMoveAndPressTheFocusOverTheButtonsThatCanBePressed) {
    struct Case {
        const char* what;
        const char* scene;
        std::vector<std::string> keys;
        const char* reached;  // the scene switched to at the end, "" for none
    };
    const Case cases[] = {
        {"the focus appears on the main action, Return presses it",
         "main menu",
         {"Tab", "Return"},
         "world selector"},
        {"Space presses too", "main menu", {"Tab", "Space"}, "world selector"},
        {"the arrows go the nearest way", "main menu", {"Tab", "Right", "Return"}, "credits"},
        {"an arrow goes the way it points before off to the side: from the previous page to the next, "
         "not up to the back button in the corner",
         "how to play",
         {"Tab", "Tab", "Right", "Return"},
         ""},
        {"Tab goes on in reading order", "main menu", {"Tab", "Tab", "Return"}, "how to play"},
        {"an arrow first shows the focus where Tab would", "main menu", {"Down", "Return"}, "world selector"},
        {"nothing is pressed while the focus is hidden", "main menu", {"Return", "Space"}, ""},
        {"the pointer hides the focus",
         "main menu",
         {"Tab", R"({"at": 0.65, "tap": [640, 700]})", "Return"},
         ""},
        {"the focus leaves the gear for the settings' main button, and their closed close button for the "
         "menu's",
         "main menu",
         {"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Return", "Tab", "Return", "Return"},
         "world selector"},
        {"over the pause panel only its buttons",
         "01-01",
         {"Escape", "Tab", "Down", "Down", "Return"},
         "world selector"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Played played = Play(c.scene, c.keys, 4.5);
        const std::string reached = played.scenes.size() > 1 ? played.scenes.back() : "";
        EXPECT_EQ(reached, c.reached);
    }
}

TEST(KeyboardFocusScenarioTest, OnThePausePanelTheFocusResumesTheGame) {
    EXPECT_EQ(Play("01-01", {"Escape", "Tab", "Space"}, 1.5).timeScale, 1);
    EXPECT_EQ(Play("01-01", {"Escape"}, 1.5).timeScale, 0) << "paused without it";
    EXPECT_EQ(Play("01-01", {"Tab", "Escape", "Return"}, 1.5).timeScale, 1)
        << "the focus on the build button goes to the panel's resume when the panel comes over it";
}

// In a level the focus appears on the build button, at the bottom; Tab goes on round to the buttons
// above it (the speed, the pause, the early call) before it hands the keys back to the map.
TEST(KeyboardFocusScenarioTest, InALevelTabReachesTheButtonsAboveTheBuildButton) {
    EXPECT_EQ(Play("01-01", {"Tab", "Tab", "Tab", "Return"}, 1.5).timeScale, 0) << "the pause button";
    EXPECT_EQ(Play("01-01", {"Tab", "Tab", "Tab", "Tab", "Tab", "Return"}, 1.5).timeScale, 1)
        << "past the last button the map has the keys: Return presses nothing";
    EXPECT_EQ(Play("01-01", {"Tab", "Up", "Tab", "Tab", "Tab", "Return"}, 1.5).timeScale, 0)
        << "a round of Tab starts where an arrow put the focus (the early call): on through the build "
           "button to the speed and the pause";
}

// 01-01 played for 3.5 seconds by the given input: the dump at the end.
Json PlayLevel(const std::string& input) {
    const td::test::TempDir dir;
    dir.Write("input.jsonl", input);
    const td::test::BinaryResult run = td::test::RunBinary(
        {"--headless", "--scene", "01-01", "--seconds", "3.5", "--seed", "3", "--input",
         dir.File("input.jsonl"), "--data-dir", dir.File("data"), "--dump", dir.File("dump.json")});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return td::test::ReadJson(dir.File("dump.json"));
}

// Where the turrets on the field stand.
std::vector<Json> TurretPositions(const Json& dump) {
    std::vector<Json> positions;
    for (const Json& entity : dump["entities"]) {
        const std::string path = entity.value("path", "");
        if (path.rfind("Turret ", 0) == 0 && path.find('/') == std::string::npos)
            positions.push_back(entity["position"]);
    }
    return positions;
}

// In a level the arrows move the map cursor a tile at a time (the first shows it) and Space taps
// at it: two machine guns placed from the keyboard alone are built with Return.
TEST(KeyboardFocusScenarioTest, InALevelTheMapCursorPlacesTurretsWhereItStands) {
    const Json dump = PlayLevel(R"({"at": 0.5, "click": "BuildCanvas/OpenButton"}
{"at": 1.0, "click": "BuildCanvas/TurretMenu/Turrets/MachineGun"}
{"at": 2.0, "key": "Right"}
{"at": 2.1, "key": "Right"}
{"at": 2.2, "key": "Up"}
{"at": 2.3, "key": "Space"}
{"at": 2.4, "key": "Left"}
{"at": 2.5, "key": "Left"}
{"at": 2.6, "key": "Left"}
{"at": 2.7, "key": "Space"}
{"at": 3.0, "key": "Return"}
)");
    const std::vector<Json> placed = TurretPositions(dump);
    EXPECT_EQ(placed, (std::vector<Json>{Json::parse("[0.5, 0.5, 0.0]"), Json::parse("[-2.5, 0.5, 0.0]")}))
        << "the tiles (1, 1) and (-2, 1), as taps there place them";
    const Json* frame = td::test::FindEntity(dump, "GameMode/MapCursor/Frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ((*frame)["position"], Json::parse("[-2.0, 1.0, 0.0]"));
}

// The whole build from the keyboard: Tab and Return open the build menu (the map keeps the keys
// over it), Tab and Return choose the first turret (that Return builds nothing yet), and as the
// menu closes the keys go back to the map, where the arrows and Space place it and Return builds.
TEST(KeyboardFocusScenarioTest, FromTheKeyboardAloneATurretIsChosenPlacedAndBuilt) {
    const Json dump = PlayLevel(R"({"at": 0.5, "key": "Tab"}
{"at": 0.6, "key": "Return"}
{"at": 1.2, "key": "Tab"}
{"at": 1.3, "key": "Return"}
{"at": 2.0, "key": "Right"}
{"at": 2.1, "key": "Right"}
{"at": 2.2, "key": "Up"}
{"at": 2.3, "key": "Space"}
{"at": 3.0, "key": "Return"}
)");
    const std::vector<Json> built = TurretPositions(dump);
    EXPECT_EQ(built, std::vector<Json>{Json::parse("[0.5, 0.5, 0.0]")});
    const Json* mode = td::test::FindEntity(dump, "GameMode");
    ASSERT_NE(mode, nullptr);
    const Json* waves = td::test::FindComponent(*mode, "EnemyWavesGameMode");
    ASSERT_NE(waves, nullptr);
    EXPECT_EQ(waves->at("fields").at("coinsSpent"), 50) << "the machine gun built and paid for";
}

}  // namespace
}  // namespace game::test
