// The desktop's keys through scripted input, as a player presses them: Escape is the phone's back
// button (a level's pause panel, a screen's back button, nothing on the main menu) and Ctrl+Q
// quits from any screen through the normal quit path.

#include "support/RunBinary.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game::test {
namespace {

using Json = nlohmann::json;

struct Played {
    td::test::BinaryResult run;
    Json dump;
    std::vector<std::string> story;  // scene changes and game events, in order
};

// Plays `scene` headless with the script for `seconds`, keeping the dump and the trace's story.
Played Play(const td::test::TempDir& dir, const std::string& scene, const std::string& script,
            double seconds) {
    dir.Write("input.jsonl", script);
    Played played;
    played.run =
        td::test::RunBinary({"--headless", "--scene", scene, "--seconds", std::to_string(seconds), "--seed",
                             "3", "--input", dir.File("input.jsonl"), "--trace", dir.File("trace.jsonl"),
                             "--dump", dir.File("dump.json"), "--data-dir", dir.File("data")});
    if (played.run.exitCode != 0) return played;
    played.dump = td::test::ReadJson(dir.File("dump.json"));
    for (const Json& line : td::test::ReadJsonLines(dir.File("trace.jsonl"))) {
        if (line["kind"] == "scene") played.story.push_back("scene " + line["name"].get<std::string>());
        if (line["kind"] == "event") played.story.push_back(line["name"]);
    }
    return played;
}

bool ActiveInHierarchy(const Json& dump, const std::string& path) {
    const Json* entity = td::test::FindEntity(dump, path);
    return entity && entity->at("activeInHierarchy").get<bool>();
}

TEST(DesktopKeysScenarioTest, EscapeInALevelOpensThePausePanelAndThenResumes) {
    td::test::TempDir dir;
    const Played paused = Play(dir, "01-01", "{\"at\": 1.0, \"key\": \"Escape\"}\n", 1.5);
    ASSERT_EQ(paused.run.exitCode, 0) << paused.run.output;
    EXPECT_TRUE(ActiveInHierarchy(paused.dump, "LevelUI/PausePanel"));
    EXPECT_EQ(paused.dump["timeScale"], 0);
    EXPECT_EQ(paused.story, (std::vector<std::string>{"scene 01-01", "OnPauseGame"}));

    const Played resumed =
        Play(dir, "01-01", "{\"at\": 1.0, \"key\": \"Escape\"}\n{\"at\": 2.0, \"key\": \"Escape\"}\n", 2.5);
    ASSERT_EQ(resumed.run.exitCode, 0) << resumed.run.output;
    EXPECT_FALSE(ActiveInHierarchy(resumed.dump, "LevelUI/PausePanel"));
    EXPECT_EQ(resumed.dump["timeScale"], 1);
    EXPECT_EQ(resumed.story, (std::vector<std::string>{"scene 01-01", "OnPauseGame", "OnUnPauseGame"}));
}

TEST(DesktopKeysScenarioTest, EscapeOnAScreenIsItsBackButtonAndOnTheMainMenuNothing) {
    struct Case {
        const char* scene;
        const char* sceneAfter;
    };
    const Case cases[] = {{"credits", "main menu"},
                          {"how to play", "main menu"},
                          {"world selector", "main menu"},
                          {"powerupscene", "main menu"},
                          {"main menu", "main menu"}};
    for (const Case& c : cases) {
        td::test::TempDir dir;
        const Played played = Play(dir, c.scene, "{\"at\": 1.0, \"key\": \"Escape\"}\n", 4.0);
        ASSERT_EQ(played.run.exitCode, 0) << c.scene << "\n" << played.run.output;
        EXPECT_EQ(played.dump["scene"], c.sceneAfter) << c.scene;
        if (std::string(c.scene) == "main menu") {
            EXPECT_EQ(played.story, (std::vector<std::string>{"scene main menu"})) << "nothing happens";
        }
    }
}

TEST(DesktopKeysScenarioTest, CtrlQQuitsFromALevelAndFromAMenuThroughTheNormalQuitPath) {
    for (const char* scene : {"01-01", "main menu"}) {
        td::test::TempDir dir;
        // The run would last 30 seconds; Ctrl+Q at 1 second ends it with the dump written, and a
        // Q alone before does nothing.
        const Played played =
            Play(dir, scene, "{\"at\": 0.5, \"key\": \"Q\"}\n{\"at\": 1.0, \"key\": \"Ctrl+Q\"}\n", 30.0);
        ASSERT_EQ(played.run.exitCode, 0) << scene << "\n" << played.run.output;
        // The dump is written on the normal quit path only, after the frame Ctrl+Q came in.
        EXPECT_NEAR(played.dump["realtime"].get<double>(), 1.0, 1.5 / 60) << scene;
    }
}

// The how-to-play ends with the controls over two pages; the keyboard alone pages there (the focus
// to the next-page arrow, then Return, more times than there are pages), and each page names its keys.
TEST(DesktopKeysScenarioTest, TheHowToPlayScreenEndsWithTwoControlsPagesInBothLanguages) {
    struct Page {
        const char* path;
        std::vector<std::string> keys;  // the same in both languages
        std::vector<std::string> english;
        std::vector<std::string> spanish;
    };
    const Page pages[] = {
        {"Canvas/HelpPages/MouseAndKeys",
         {"W / S", "Escape", "F:", "U:", "T:", "N:"},
         {"Wheel", "Return / Backspace"},
         {"Rueda", "Intro / Retroceso"}},
        {"Canvas/HelpPages/FocusAndController",
         {"Tab", "A:", "B:", "X:", "Start", "LB / RB", "F11", "Ctrl+Q"},
         {"Controller", "Return or Space", "Space: tap"},
         {"Mando", "Intro o Espacio", "Espacio: tocar"}},
    };
    std::string script = "{\"at\": 0.5, \"key\": \"Right\"}\n{\"at\": 0.6, \"key\": \"Right\"}\n";
    for (int press = 0; press < 10; ++press)
        script += fmt::format("{{\"at\": {:.1f}, \"key\": \"Return\"}}\n", 1.0 + 0.5 * press);
    for (const char* language : {"en", "es"}) {
        td::test::TempDir dir;
        dir.Write("input.jsonl", script);
        const td::test::BinaryResult run = td::test::RunBinary(
            {"--headless", "--scene", "how to play", "--seconds", "7", "--lang", language, "--input",
             dir.File("input.jsonl"), "--dump", dir.File("dump.json"), "--data-dir", dir.File("data")});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const Json dump = td::test::ReadJson(dir.File("dump.json"));
        const Json* pager = td::test::FindEntity(dump, "Pages");
        ASSERT_NE(pager, nullptr);
        const Json& fields = td::test::FindComponent(*pager, "WorldSelectorMovement")->at("fields");
        EXPECT_EQ(fields.at("maxWorlds"), 9) << language;
        EXPECT_EQ(fields.at("currentWorld"), 8) << language << ": the last page, and no further";
        for (const Page& page : pages) {
            const Json* text = td::test::FindEntity(dump, std::string(page.path) + "/Text");
            ASSERT_NE(text, nullptr) << page.path;
            const std::string shown = td::test::FindComponent(*text, "Text")->at("fields").at("text");
            std::vector<std::string> named = page.keys;
            for (const std::string& words : std::string(language) == "es" ? page.spanish : page.english)
                named.push_back(words);
            for (const std::string& key : named)
                EXPECT_NE(shown.find(key), std::string::npos) << language << ": " << key << " in " << shown;
            const Json* title = td::test::FindEntity(dump, std::string(page.path) + "/Title");
            ASSERT_NE(title, nullptr) << page.path;
            const std::string heading = td::test::FindComponent(*title, "Text")->at("fields").at("text");
            EXPECT_TRUE(heading.starts_with(std::string(language) == "es" ? "Controles" : "Controls"))
                << heading;
        }
        // The strip has slid the last page, the controller's, into the middle of the screen.
        const Json* last = td::test::FindEntity(dump, pages[1].path);
        ASSERT_NE(last, nullptr);
        EXPECT_NEAR(last->at("position")[0].get<double>(), 0.0, 0.5) << language;
    }
}

}  // namespace
}  // namespace game::test
