// The player's settings in the settings file: read over the defaults key by key, written back
// beside the window's keys without losing them, and the mixer's slider stage after the toggles.

#include "platform/audio/AudioMixer.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/PlayerSettings.h"
#include "platform/core/WindowSettings.h"
#include "support/RunBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace td::test {
namespace {

namespace fs = std::filesystem;

// Each case's text replaces settings.json in one folder, is loaded, and must give both the whole
// expected struct and an exact number of warnings. With musicVolume 101 and effectsVolume 30 the
// first keeps its default and costs one warning while the second is still read. Text that isn't an
// object, or that breaks off, gives all defaults and one warning for the file.
TEST(PlayerSettingsTest, EachKeyIsReadOnItsOwnAndABadOneKeepsItsDefaultWithAWarning) {
    struct Case {
        const char* text;
        PlayerSettings expected;
        size_t warnings;
    };
    const Case cases[] = {
        {"{}", {}, 0},
        {R"({"musicVolume": 40, "effectsVolume": 0, "language": "es", "textSize": 150, "reducedMotion": true,
             "fullscreen": true, "width": 800})",
         {.musicVolume = 40,
          .effectsVolume = 0,
          .language = "es",
          .textSize = 150,
          .reducedMotion = true,
          .fullscreen = true},
         0},
        {R"({"musicVolume": 101, "effectsVolume": 30})", {.effectsVolume = 30}, 1},
        {R"({"musicVolume": -1})", {}, 1},
        {R"({"musicVolume": 50.5})", {}, 1},
        {R"({"musicVolume": "50"})", {}, 1},
        {R"({"language": "fr", "textSize": 125})", {.textSize = 125}, 1},
        {R"({"language": 7})", {}, 1},
        {R"({"textSize": 120, "reducedMotion": "yes"})", {}, 2},
        {"[1, 2]", {}, 1},
        {"{\"musicVolume\": 4", {}, 1},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dir.Write("settings.json", c.text);
        LogCapture log;
        EXPECT_EQ(LoadPlayerSettings(dir.path() / "settings.json"), c.expected);
        // A wrong count ends the test here. Two bad keys make two warnings, as with textSize 120
        // and reducedMotion "yes"; width is the window's key and makes none.
        ASSERT_EQ(log.Lines().size(), c.warnings);
        for (const auto& line : log.Lines()) {
            EXPECT_EQ(line.level, LogLevel::Warning);
            EXPECT_NE(line.text.find("settings.json"), std::string::npos) << line.text;
        }
    }
    LogCapture log;
    EXPECT_EQ(LoadPlayerSettings(dir.path() / "missing.json"), PlayerSettings{});
    EXPECT_TRUE(log.Lines().empty()) << "a missing file is no warning";
}

TEST(PlayerSettingsTest, ThePlayersKeysAndTheWindowsShareTheFileWithoutLosingEachOther) {
    TempDir dir;
    const fs::path file = dir.path() / "config" / "turret-defense" / "settings.json";
    const WindowSettings window{.width = 1024, .height = 600, .fullscreen = false};
    ASSERT_TRUE(SaveWindowSettings(file, window));
    const PlayerSettings player{.musicVolume = 20, .language = "en", .textSize = 125, .fullscreen = false};
    ASSERT_TRUE(SavePlayerSettings(file, player));
    // Both structs were saved with fullscreen false, so each can come back equal although they
    // share that key; width and height show that the player's save kept what it doesn't own.
    EXPECT_EQ(LoadWindowSettings(file, {}), window);
    EXPECT_EQ(LoadPlayerSettings(file), player);

    ASSERT_TRUE(SaveWindowSettings(file, {.width = 1600, .height = 900, .fullscreen = true}));
    PlayerSettings expected = player;
    expected.fullscreen = true;  // one key, shared by the window and the settings screen
    EXPECT_EQ(LoadPlayerSettings(file), expected);
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));

    // A damaged file is replaced by a whole one on the next save.
    std::ofstream(file) << "{\"width\": 10";
    // The text on disk can't be parsed here, so there are no old keys to keep: the save has to go
    // ahead with the player's own instead of failing.
    ASSERT_TRUE(SavePlayerSettings(file, player));
    EXPECT_EQ(LoadPlayerSettings(file), player);
}

TEST(PlayerSettingsTest, ASaveNeverWritesThroughALinkAndAnOversizedFileIsRefused) {
    TempDir dir;
    const fs::path file = dir.path() / "settings.json";
    const fs::path elsewhere = dir.path() / "elsewhere.txt";
    std::ofstream(elsewhere) << "keep me";
    // The link sits at the temporary name beside the settings file. A save that opened that name
    // and followed the link would overwrite elsewhere.txt.
    fs::create_symlink(elsewhere, file.string() + ".tmp");
    ASSERT_TRUE(SavePlayerSettings(file, {.musicVolume = 10}));
    EXPECT_EQ(LoadPlayerSettings(file).musicVolume, 10);
    std::ifstream kept(elsewhere);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");

    // The JSON is well formed and its volume is in range, so only its size of over 100000 bytes
    // can make the load fall back to the defaults.
    dir.Write("big.json", "{\"musicVolume\": 10, \"pad\": \"" + std::string(100000, 'x') + "\"}");
    LogCapture log;
    EXPECT_EQ(LoadPlayerSettings(dir.path() / "big.json"), PlayerSettings{});
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("larger than"), std::string::npos) << log.Lines()[0].text;
}

// The sliders are a stage of their own after the sound buttons' parameters: a slider at 0 %
// silences its group without moving a parameter, so a toggle still reads "on".
TEST(PlayerSettingsTest, TheVolumeSlidersScaleTheirGroupAfterTheToggles) {
    // The settings belong to the whole application, not to this mixer, so they are put back at the
    // end.
    const PlayerSettings saved = Application::Settings();
    AudioMixer mixer;
    struct Case {
        int music;
        int effects;
        float musicDecibels;
        float masterDecibels;
        float musicGain;
        float effectsGain;
    };
    // At 50 % and 0 dB the gain is 0.5. The -80 dB rows expect 0: the usual 10^(-80/20) is 0.0001,
    // times 0.8 still 0.00008, outside the 1e-6 tolerance, so -80 has to count as silence. On the
    // master it silences both groups, on music only that one.
    for (const Case c :
         {Case{100, 100, 0, 0, 1, 1}, Case{50, 100, 0, 0, 0.5f, 1}, Case{100, 0, 0, 0, 1, 0},
          Case{0, 30, 0, 0, 0, 0.3f}, Case{80, 80, -80, 0, 0, 0.8f}, Case{80, 80, 0, -80, 0, 0}}) {
        Application::UseSettings({.musicVolume = c.music, .effectsVolume = c.effects});
        ASSERT_TRUE(mixer.SetFloat("music", c.musicDecibels));
        ASSERT_TRUE(mixer.SetFloat("master", c.masterDecibels));
        EXPECT_NEAR(mixer.GroupGain("music"), c.musicGain, 1e-6) << c.music << " " << c.musicDecibels;
        EXPECT_NEAR(mixer.GroupGain("effects"), c.effectsGain, 1e-6) << c.effects;
        // Starts at a value no case uses, so a result left unwritten can't pass for 0 or -80.
        float decibels = 1;
        ASSERT_TRUE(mixer.GetFloat("music", decibels));
        EXPECT_EQ(decibels, c.musicDecibels) << "a slider never moves a parameter";
    }
    Application::UseSettings(saved);
}

}  // namespace
}  // namespace td::test
