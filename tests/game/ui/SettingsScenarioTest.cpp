// The settings screen through the game binary, headless with a settings directory: opened from the
// main menu and from a level's pause panel, its changes show at once, are saved, and are there
// again at the next start; the sound buttons keep their own state whatever the sliders do.

#include "support/RunBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace game::test {
namespace {

using Json = nlohmann::json;

// Drives the settings screen with scripted clicks and judges each run by the files it leaves: the
// dump, the saved settings and the trace. Play does one complete run of the binary and gathers
// these into a Played. Runs on the same TempDir share their settings and data directories, so a
// second Play acts as the next start of the game, and the order of the runs within a test matters.
// The last test starts the binary without Play, because Play passes a settings directory each
// time.
constexpr const char* kBox = "Canvas/Settings/Panel/Box";

struct Played {
    Json dump;
    // Stays null when the run left no settings file.
    Json settings;                      // the settings file afterwards
    std::vector<std::string> warnings;  // about clicks and the settings file
};

// Plays `scene` with the input lines (a quit is added at `quitAt`) on the settings directory
// `config` of `dir`.
Played Play(const td::test::TempDir& dir, const std::string& scene, const std::string& input, double quitAt,
            std::vector<std::string> extra = {}) {
    // The quit line is joined straight onto the input, so each input line has to bring its own
    // line break. `quitAt` has to lie after the last click that should count.
    dir.Write("input.jsonl", input + "{\"at\": " + std::to_string(quitAt) + ", \"quit\": true}\n");
    std::vector<std::string> arguments = {"--headless",
                                          "--scene",
                                          scene,
                                          "--input",
                                          dir.File("input.jsonl"),
                                          "--dump",
                                          dir.File("dump.json"),
                                          "--data-dir",
                                          dir.File("data"),
                                          "--config-dir",
                                          dir.File("config"),
                                          "--trace",
                                          dir.File("trace.jsonl")};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const td::test::BinaryResult result = td::test::RunBinary(arguments);
    // An ASSERT cannot be used here, because it returns without a value and this function returns
    // a Played.
    EXPECT_EQ(result.exitCode, 0) << result.output;
    Played run;
    run.dump = td::test::ReadJson(dir.File("dump.json"));
    if (std::filesystem::exists(dir.File("config/settings.json")))
        run.settings = td::test::ReadJson(dir.File("config/settings.json"));
    for (const Json& line : td::test::ReadJsonLines(dir.File("trace.jsonl"))) {
        // A click on a hidden or missing button, or a problem with the settings file.
        const std::string text = line.value("text", "");
        // Lines are picked by their wording, whatever their level, and the search is
        // case-sensitive. Callers expect an empty list when each click found its button.
        if (line.value("kind", "") == "log" &&
            (text.find("Click") != std::string::npos || text.find("settings") != std::string::npos))
            run.warnings.push_back(text);
    }
    return run;
}

// A missing entity and a missing Text give different markers, so a failed comparison tells which
// of the two was absent.
std::string TextOf(const Json& dump, const std::string& path) {
    const Json* entity = td::test::FindEntity(dump, path);
    if (!entity) return "<no " + path + ">";
    const Json* text = td::test::FindComponent(*entity, "Text");
    return text ? text->at("fields").value("text", "") : "<no text>";
}

std::string SpriteOf(const Json& dump, const std::string& path) {
    const Json* entity = td::test::FindEntity(dump, path);
    const Json* image = entity ? td::test::FindComponent(*entity, "Image") : nullptr;
    return image ? image->at("fields").value("sprite", "") : "<no image at " + path + ">";
}

// Unlike the entity's own "active" flag, this one is also false when a parent is switched off, as
// for a button in a closed panel. A missing entity counts as inactive.
bool ActiveAt(const Json& dump, const std::string& path) {
    const Json* entity = td::test::FindEntity(dump, path);
    return entity && entity->value("activeInHierarchy", false);
}

// The path goes into the JSON as it is, so it must not contain quotes or backslashes. The line
// break at the end lets calls be chained with +.
std::string Click(double at, const std::string& path) {
    return "{\"at\": " + std::to_string(at) + ", \"click\": \"" + path + "\"}\n";
}

TEST(SettingsScenarioTest, ChangesOnTheMainMenuShowAtOnceAreSavedAndComeBackAtTheNextStart) {
    const td::test::TempDir dir;
    const std::string box = kBox;
    // Each press on Down takes 10 off a volume: two bring the music from 100 to 80, one brings the
    // effects to 90. Two presses on the language button lead from the device's language to
    // Spanish, and one on the text size goes from 100 to 125.
    const Played changed =
        Play(dir, "main menu",
             Click(0.5, "Canvas/SettingsButton") + Click(0.6, box + "/Music/Down") +
                 Click(0.7, box + "/Music/Down") + Click(0.8, box + "/Effects/Down") +
                 Click(0.9, box + "/Language/Button") + Click(1.0, box + "/Language/Button") +
                 Click(1.1, box + "/TextSize/Button") + Click(1.2, box + "/ReducedMotion/Switch"),
             1.5, {"--lang", "en"});
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(changed.warnings.empty()) << changed.warnings.front();
    // The panel is not opened in this run, so its one click must be reported as missed. It uses
    // the same settings directory, and the 80 % found at the next start shows that the click did
    // not lower the volume either.
    EXPECT_TRUE(Play(dir, "main menu", Click(0.5, box + "/Music/Down"), 1.0).warnings.size() == 1)
        << "a hidden panel's buttons take no clicks";
    EXPECT_TRUE(ActiveAt(changed.dump, box)) << "the panel is open";
    EXPECT_EQ(TextOf(changed.dump, "Canvas/PlayButton/Label"), "¡JUEGA!")
        << "the menu behind is in Spanish at once";
    EXPECT_EQ(TextOf(changed.dump, box + "/Title"), "Ajustes");
    EXPECT_EQ(TextOf(changed.dump, box + "/Language/Button/Value"), "Español");
    EXPECT_EQ(TextOf(changed.dump, box + "/Music/Value"), "80 %");
    EXPECT_EQ(TextOf(changed.dump, box + "/Effects/Value"), "90 %");
    EXPECT_EQ(TextOf(changed.dump, box + "/TextSize/Button/Value"), "125 %");
    EXPECT_EQ(SpriteOf(changed.dump, box + "/ReducedMotion/Switch"), "Sprites/UI/toggle_on");
    EXPECT_EQ(SpriteOf(changed.dump, "Canvas/MusicButton/Icon"), "Sprites/UI/icon_music_on")
        << "a slider turned down is no toggle turned off";
    // The whole object is compared, so an extra or missing key fails too, while the order of the
    // keys does not matter.
    EXPECT_EQ(changed.settings, (Json{{"musicVolume", 80},
                                      {"effectsVolume", 90},
                                      {"language", "es"},
                                      {"textSize", 125},
                                      {"reducedMotion", true},
                                      {"fullscreen", false}}));

    // The next start: Spanish from the first frame, the panel shows what was saved.
    const Played again = Play(dir, "main menu", Click(0.5, "Canvas/SettingsButton"), 1.0, {"--lang", "en"});
    // The run is started with --lang en again, so Spanish here means that the saved language goes
    // before the device's.
    EXPECT_EQ(TextOf(again.dump, "Canvas/PlayButton/Label"), "¡JUEGA!");
    EXPECT_EQ(TextOf(again.dump, box + "/Music/Value"), "80 %");
    EXPECT_EQ(TextOf(again.dump, box + "/TextSize/Button/Value"), "125 %");
    EXPECT_EQ(again.settings, changed.settings) << "opening the panel writes nothing new";

    // Back to the defaults: English (the device's) at once, and saved.
    const Played reset = Play(dir, "main menu",
                              Click(0.5, "Canvas/SettingsButton") + Click(0.6, box + "/ResetButton") +
                                  Click(0.7, box + "/CloseButton"),
                              1.0, {"--lang", "en"});
    EXPECT_FALSE(ActiveAt(reset.dump, box));
    // The reset puts the language back to "device", so --lang en decides again.
    EXPECT_EQ(TextOf(reset.dump, "Canvas/PlayButton/Label"), "PLAY!");
    EXPECT_EQ(reset.settings, (Json{{"musicVolume", 100},
                                    {"effectsVolume", 100},
                                    {"language", "device"},
                                    {"textSize", 100},
                                    {"reducedMotion", false},
                                    {"fullscreen", false}}));
}

TEST(SettingsScenarioTest, TheVolumesStopAtTheirEndsAndATapOnTheBarSetsTheVolumeThere) {
    const td::test::TempDir dir;
    const std::string box = kBox;
    std::string input = Click(0.5, "Canvas/SettingsButton");
    // Ten steps take the volume from 100 to 0 and the last two must leave it there. The clicks
    // fall between 0.6 and 1.15 seconds, before the next one at 1.4.
    for (int i = 0; i < 12; ++i) input += Click(0.6 + 0.05 * i, box + "/Effects/Down");
    input += Click(1.4, box + "/Music/Up");
    const Played ends = Play(dir, "main menu", input, 1.6);
    // The default of -1 keeps a key that was not saved apart from a volume of 0.
    EXPECT_EQ(ends.settings.value("effectsVolume", -1), 0);
    EXPECT_EQ(ends.settings.value("musicVolume", -1), 100);

    // The music bar is 200 units wide at the panel's centre + 160 units, in the row 160 units above
    // the centre; on a 1280x720 screen a unit is a pixel. A tap a quarter of the way along sets 25 %.
    const double left = 640 + 160 - 100;
    // The bar's left end is at 640 + 160 - 100 = 700, so the tap lands at x = 750, 50 of 200
    // pixels along. Its y is 360 + 160 = 520, as the tap's y counts upwards from the bottom.
    const std::string tap = "{\"at\": 0.7, \"tap\": [" + std::to_string(left + 50) + ", " +
                            std::to_string(360 + 160) + "]}\n";
    const Played tapped = Play(dir, "main menu", Click(0.5, "Canvas/SettingsButton") + tap, 1.0);
    EXPECT_EQ(tapped.settings.value("musicVolume", -1), 25);
}

TEST(SettingsScenarioTest, FromTheLevelsPausePanelTheLanguageChangesTheLevelsLabelsAtOnce) {
    const td::test::TempDir dir;
    const std::string box = "LevelUI/Settings/Panel/Box";
    const Played run =
        Play(dir, "01-01",
             Click(1.0, "LevelUI/PauseButton") + Click(1.2, "LevelUI/PausePanel/SettingsButton") +
                 Click(1.4, box + "/Language/Button") + Click(1.5, box + "/Language/Button"),
             2.0, {"--lang", "en"});
    EXPECT_TRUE(ActiveAt(run.dump, box));
    EXPECT_EQ(TextOf(run.dump, "LevelUI/PausePanel/ResumeButton/Label"), "reanudar");
    EXPECT_EQ(run.dump.value("timeScale", -1.0), 0) << "still paused behind the settings";
    EXPECT_EQ(run.settings.value("language", ""), "es");
    bool roundInSpanish = false;
    for (const Json& entity : run.dump["entities"]) {
        for (const Json& component : entity["components"]) {
            // The label is found by its component, not by a path, and only its start is compared
            // because more text follows the word. If no entity has the component, the flag stays
            // false and the test fails.
            if (component.value("type", "") == "UpdateRoundText")
                roundInSpanish = TextOf(run.dump, entity.value("path", "")).starts_with("Ronda");
        }
    }
    EXPECT_TRUE(roundInSpanish) << "the round label takes the new word too";
}

TEST(SettingsScenarioTest, HeadlessWithoutASettingsDirectoryNothingIsReadOrWritten) {
    const td::test::TempDir dir;
    // The click on Down changes a setting, so this run has something that it could save.
    dir.Write("input.jsonl", Click(0.5, "Canvas/SettingsButton") +
                                 Click(0.6, std::string(kBox) + "/Music/Down") +
                                 "{\"at\": 1.0, \"quit\": true}\n");
    // XDG_CONFIG_HOME points the user's settings location into the temporary directory, so a run
    // that wrote there would create "xdg", which the check below would find.
    const td::test::BinaryResult result =
        td::test::RunProgram({TD_BINARY, "--headless", "--scene", "main menu", "--input",
                              dir.File("input.jsonl"), "--data-dir", dir.File("data")},
                             {}, {"XDG_CONFIG_HOME=" + dir.File("xdg")});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_FALSE(std::filesystem::exists(dir.File("xdg")))
        << "the tests' and tools' runs leave the player's settings alone";
}

}  // namespace
}  // namespace game::test
