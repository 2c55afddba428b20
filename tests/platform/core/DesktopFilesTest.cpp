// Where the game finds its content and keeps its per-user files: the content beside an installed
// (or moved) binary or in the build tree, the XDG base folders, and the window settings file.

#include "platform/core/ContentLocator.h"
#include "platform/core/Debug.h"
#include "platform/core/WindowSettings.h"
#include "platform/core/XdgDirectories.h"
#include "support/RunBinary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace td::test {
namespace {

namespace fs = std::filesystem;

// Writes a small content folder, a Scenes folder with an index that lists no scenes. The output
// stream is a temporary, so the file is flushed and closed when the statement ends, before a
// lookup can run.
void MakeContent(const fs::path& folder) {
    fs::create_directories(folder / "Scenes");
    std::ofstream(folder / "Scenes" / "Index.json") << "{\"scenes\": []}\n";
}

TEST(ContentLocatorTest, FindsTheContentBesideTheBinaryThenInItsBuildTreeOnly) {
    TempDir dir;
    // Path equality compares the text of two paths, not the folders they lead to, so the expected
    // paths are built from the canonical base too.
    const fs::path base = fs::canonical(dir.path());  // as the running binary's path is
    const fs::path installed = base / "prefix";
    MakeContent(installed / "share" / "turret-defense");
    const fs::path buildTree = base / "build";
    const fs::path sources = base / "src" / "content";
    MakeContent(sources);

    struct Case {
        const char* what;
        fs::path executable;
        std::optional<fs::path> expected;
    };
    // From prefix/bin or prefix/games the content is one level up, then under
    // share/turret-defense. No executable is created on disk; its path alone steers the search.
    // The last case, build-other, begins with the same letters as build, so a match by leading
    // characters instead of whole path components would wrongly accept it.
    const Case cases[] = {
        {"installed", installed / "bin" / "turret-defense", installed / "share" / "turret-defense"},
        {"in /usr/games", installed / "games" / "turret-defense", installed / "share" / "turret-defense"},
        {"in the build tree", buildTree / "src" / "turret-defense", sources},
        {"copied out of the build tree", base / "elsewhere" / "bin" / "turret-defense", std::nullopt},
        {"beside the build tree", base / "build-other" / "turret-defense", std::nullopt},
    };
    for (const Case& c : cases) {
        const ContentLocation found =
            LocateContent({.executable = c.executable, .buildTree = buildTree, .buildContent = sources});
        EXPECT_EQ(found.root, c.expected) << c.what;
        // The list of searched places must be filled on success as well as on failure.
        EXPECT_FALSE(found.searched.empty()) << c.what;
    }

    // A moved install tree still finds its own content, not the tree it came from.
    fs::rename(installed, base / "moved");
    // The build tree and its sources are still passed and the sources still exist, so this also
    // shows that content beside the binary wins over them.
    const ContentLocation moved =
        LocateContent({.executable = base / "moved" / "bin" / "turret-defense",
                       .buildTree = buildTree,
                       .buildContent = sources});
    EXPECT_EQ(moved.root, base / "moved" / "share" / "turret-defense");
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
  public:
    // A null value removes the variable, which is a different state from setting it to an empty
    // string. Only the name's pointer is kept, so the name must outlive the object; the callers
    // here pass literals.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        // The old text is copied, because a later setenv or unsetenv may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // An empty optional means the variable did not exist before, so it is removed again rather
    // than left set to an empty string.
    ~ScopedEnvironment() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly after other code had changed it.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(XdgDirectoriesTest, ARelativeVariableIsIgnoredAndWithoutHomeThereIsNoFolder) {
    struct Case {
        const char* dataHome;
        const char* configHome;
        const char* home;
        std::optional<fs::path> data;
        std::optional<fs::path> config;
    };
    // Relative and empty values count as unset and fall back to the folder under HOME. The last
    // row shows that the two lookups are independent: an absolute data folder needs no HOME, while
    // the config folder, with neither source, has no value.
    const Case cases[] = {
        {"/x/data", "/x/config", "/home/p", fs::path("/x/data"), fs::path("/x/config")},
        {nullptr, nullptr, "/home/p", fs::path("/home/p/.local/share"), fs::path("/home/p/.config")},
        {"relative/data", "./config", "/home/p", fs::path("/home/p/.local/share"),
         fs::path("/home/p/.config")},
        {"", "", "/home/p", fs::path("/home/p/.local/share"), fs::path("/home/p/.config")},
        {"relative", nullptr, nullptr, std::nullopt, std::nullopt},
        {"/x/data", nullptr, nullptr, fs::path("/x/data"), std::nullopt},
    };
    for (const Case& c : cases) {
        // The three guards are undone at the end of each pass, so no case inherits the variables
        // of the one before.
        const ScopedEnvironment data("XDG_DATA_HOME", c.dataHome);
        const ScopedEnvironment config("XDG_CONFIG_HOME", c.configHome);
        const ScopedEnvironment home("HOME", c.home);
        EXPECT_EQ(XdgDataHome(), c.data) << (c.dataHome ? c.dataHome : "(unset)");
        EXPECT_EQ(XdgConfigHome(), c.config) << (c.configHome ? c.configHome : "(unset)");
    }
}

TEST(XdgDirectoriesTest, WithoutHomeOrDataHomeTheGameSaysSoInsteadOfSavingUnderTmp) {
    // The relative value counts as unset and HOME is removed below, which leaves no source for a
    // data folder. The binary is started while both guards are alive, so that it inherits this
    // environment.
    const ScopedEnvironment data("XDG_DATA_HOME", "relative/data");
    const ScopedEnvironment home("HOME", nullptr);
    const BinaryResult run = RunBinary({"--headless", "--scene", "Scenes/Test/Showcase", "--frames", "2"});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("No data directory"), std::string::npos) << run.output;
    // The message must also name the option that gets the player past the error.
    EXPECT_NE(run.output.find("--data-dir"), std::string::npos) << run.output;
}

TEST(WindowSettingsTest, TheWindowIsRememberedAcrossASaveAndALoad) {
    TempDir dir;
    // Neither of the two parent folders exists yet, so saving has to create them.
    const fs::path file = dir.path() / "config" / "turret-defense" / "settings.json";
    const WindowSettings defaults;
    LogCapture log;
    EXPECT_EQ(LoadWindowSettings(file, defaults), defaults) << "no file yet: the defaults";
    EXPECT_TRUE(log.Lines().empty()) << "a missing file is no warning";

    const WindowSettings saved{.width = 1024, .height = 600, .fullscreen = true};
    ASSERT_TRUE(SaveWindowSettings(file, saved));
    EXPECT_EQ(LoadWindowSettings(file, defaults), saved);
    // No temporary file may stay beside the settings after a successful save.
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    EXPECT_TRUE(log.Lines().empty());

    dir.Write("partial.json", "{\"fullscreen\": true}");
    // The defaults come from a default-constructed WindowSettings, so the expected 1280 by 720
    // pins the struct's own initial values too.
    EXPECT_EQ(LoadWindowSettings(dir.path() / "partial.json", defaults),
              (WindowSettings{.width = 1280, .height = 720, .fullscreen = true}))
        << "what the file leaves out stays as it was";
}

TEST(WindowSettingsTest, ADamagedFileWarnsAndGivesTheDefaults) {
    const char* damaged[] = {
        "{\"width\": 1024, \"height\"",            // cut short
        "[1024, 600]",                             // not an object
        "{\"width\": \"wide\", \"height\": 600}",  // not a number
        "{\"width\": 10, \"height\": 600}",        // too small
        "{\"width\": 1024, \"height\": 99999}",    // too large
        "{\"width\": 1024.5, \"height\": 600}",    // not whole
        "{\"fullscreen\": \"yes\"}",               // not true or false
        "\xff\xfe\x00garbage",
    };
    TempDir dir;
    const WindowSettings defaults{.width = 1280, .height = 720, .fullscreen = false};
    for (const char* text : damaged) {
        dir.Write("settings.json", text);
        // A fresh capture for each text makes the count below cover that one load.
        LogCapture log;
        // One bad field rejects the whole file: with a width of 10 and a valid height of 600, the
        // result is still 1280 by 720, not 1280 by 600.
        EXPECT_EQ(LoadWindowSettings(dir.path() / "settings.json", defaults), defaults) << text;
        // This has to be an assertion that stops the test, since the next lines index the first
        // entry.
        ASSERT_EQ(log.Lines().size(), 1u) << text;
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_NE(log.Lines()[0].text.find("settings.json"), std::string::npos) << log.Lines()[0].text;
    }

    // A folder where the file should be cannot be read: a warning, not a crash.
    fs::create_directories(dir.path() / "folder.json");
    LogCapture log;
    EXPECT_EQ(LoadWindowSettings(dir.path() / "folder.json", defaults), defaults);
    EXPECT_FALSE(log.Lines().empty());
    // Saving reports the failure through its return value.
    EXPECT_FALSE(SaveWindowSettings(dir.path() / "folder.json", defaults)) << "nor can it be written";
}

}  // namespace
}  // namespace td::test
