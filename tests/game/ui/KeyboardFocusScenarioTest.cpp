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
        {"Tab goes on in reading order", "main menu", {"Tab", "Tab", "Return"}, "how to play"},
        {"an arrow first shows the focus where Tab would", "main menu", {"Down", "Return"}, "world selector"},
        {"nothing is pressed while the focus is hidden", "main menu", {"Return", "Space"}, ""},
        {"the pointer hides the focus",
         "main menu",
         {"Tab", R"({"at": 0.65, "tap": [640, 700]})", "Return"},
         ""},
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
}

}  // namespace
}  // namespace game::test
