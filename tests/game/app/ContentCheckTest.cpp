// turret-defense --check-content on the shipped content and on copies of it with one fault each,
// and level data that cannot be played stopping a level started from the command line.

#include "app/LevelId.h"
#include "support/RunBinary.h"

#include <fmt/format.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace game::test {
namespace {

using td::test::BinaryResult;
using td::test::RunBinary;
using td::test::TempDir;

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A copy of the shipped content in which `file` has `from` replaced by `to` (or is removed when
// `from` is empty).
class BrokenContent {
  public:
    BrokenContent(const std::string& file, const std::string& from, const std::string& to) {
        std::filesystem::copy(TD_TEST_CONTENT_DIR, root(), std::filesystem::copy_options::recursive);
        const std::filesystem::path path = root() / file;
        if (from.empty()) {
            std::filesystem::remove(path);
            return;
        }
        std::string text = ReadText(path);
        const size_t at = text.find(from);
        if (at == std::string::npos) throw std::runtime_error(file + " has no \"" + from + "\"");
        text.replace(at, from.size(), to);
        std::ofstream(path) << text;
    }
    std::filesystem::path root() const { return dir_.path() / "content"; }
    std::string data() const { return dir_.File("data"); }

  private:
    TempDir dir_;
};

// The levels the shipped scene index lists.
std::size_t ShippedLevelCount() {
    std::ifstream in(std::string(TD_TEST_CONTENT_DIR) + "/Scenes/Index.json");
    return LevelsOf(nlohmann::json::parse(in)["scenes"].get<std::vector<std::string>>()).size();
}

TEST(ContentCheck, TheShippedContentHasNoProblems) {
    const TempDir dir;
    const BinaryResult run = RunBinary({"--check-content", "--data-dir", dir.File("data")});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("content check: no problems in"), std::string::npos) << run.output;
    EXPECT_TRUE(!std::filesystem::exists(dir.File("data")) || std::filesystem::is_empty(dir.File("data")))
        << "the check saves nothing where the player's saves are";
}

// Every level seen on the four screen shapes of phones and tablets: at the widest zoom the whole
// road is on the screen, and neither at the view the level opens with nor at the widest zoom does a
// build tile, the spawn or the exit lie under a HUD widget (the first level's hint panel and the
// enemy warning banner as they show among them); while the match runs, with the build menu open and
// with the build view open, no widget (the first level's hint, the cost box) covers a control (OK,
// Cancel, the turret cards and their prices) and nothing covers the warning banner.
class LevelsOnScreen : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelsOnScreen, ShowTheWholeRoadAndKeepTheHudOffTilesSpawnAndExit) {
    const TempDir dir;
    const BinaryResult run =
        RunBinary({"--check-content", "--screen", GetParam(), "--data-dir", dir.File("data")});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(fmt::format("({} levels)", ShippedLevelCount())), std::string::npos)
        << run.output;
}

std::string ShapeName(const ::testing::TestParamInfo<const char*>& shape) {
    const std::string name = shape.param;
    return "Screen" + name.substr(0, name.find('x')) + "By" + name.substr(name.find('x') + 1);
}

// 16:9, 19.5:9, 20:9 and 4:3.
INSTANTIATE_TEST_SUITE_P(Shapes, LevelsOnScreen,
                         ::testing::Values("1280x720", "2340x1080", "2400x1080", "1024x768"), ShapeName);

struct Fault {
    const char* name;
    const char* file;  // under content/
    const char* from;  // "" removes the file
    const char* to;
    const char* reported;  // "file: place: message", or the start of it
};

void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

const Fault kFaults[] = {
    {"RoadWithAGap", "Maps/01-03.json", "\"S##.B..........B###E\"", "\"S#..B..........B###E\"",
     "content/Maps/01-03.json: row 4, column 2: the road stops here"},
    {"BuildTileOverTheRoad", "Maps/01-03.json", "\".B#.............#.B.\"", "\".B#.B...........#.B.\"",
     "content/Maps/01-03.json: row 6, column 5: the build tile lies over the road at row 7, column 4"},
    {"RowsOfDifferentLengths", "Maps/02-02.json", "\"layout\": [\n  \"", "\"layout\": [\n  \"B",
     "content/Maps/02-02.json: layout row 2: the row has 20 characters where the first has 21"},
    {"CountGivenAsText", "LevelData/01-04.json", "\"enemyCount\": 10", "\"enemyCount\": \"10\"",
     "content/LevelData/01-04.json: /fields/rounds/0/hordes/0/enemyCount:"},
    {"UnknownEnemyKind", "LevelData/02-06.json", "\"EnemyType02\"", "\"EnemyType09\"",
     "content/LevelData/02-06.json: /fields/rounds/0/hordes/0/enemyType:"},
    {"EmptyRound", "LevelData/01-05.json", "\"rounds\": [", "\"rounds\": [{\"hordes\": []},",
     "content/LevelData/01-05.json: /fields/rounds/0/hordes: an empty round"},
    {"NoIntervalBetweenEnemies", "LevelData/02-01.json", "\"hordes\": [",
     "\"hordes\": [{\"enemyType\": \"EnemyType01\", \"enemyCount\": 3, \"enemyTime\": 0},",
     "content/LevelData/02-01.json: /fields/rounds/0/hordes/0/enemyTime: 0 s between two enemies"},
    {"MissingLevelData", "LevelData/02-03.json", "", "",
     "content/LevelData/02-03.json: /: no such content file"},
    {"MissingSprite", "Sprites/Map/w2_palm.svg", "", "", "Sprites/Map/w2_palm"},
    {"TilesUnderTheLevelLabel", "Prefabs/UI/LevelUI.json", "\"position\": [\n    0,\n    -4",
     "\"position\": [\n    0,\n    -160",
     "content/Maps/01-01.json: UITile (-2, 4): lies under the HUD widget LevelUI/LevelLabel"},
    {"OpeningViewCloserThanTheHudAllows", "Prefabs/Level/MainCamera.json", "\"orthographicSize\": 8.5",
     "\"orthographicSize\": 5.5",
     "content/Maps/01-01.json: UITile (-2, 5): lies under the HUD widget LevelUI/LevelLabel at the opening "
     "view"},
    {"SpawnUnderTheWarningBanner", "Prefabs/Level/HUD.json", "\"sizeDelta\": [\n       660,\n       80",
     "\"sizeDelta\": [\n       660,\n       130",
     "content/Maps/01-06.json: Spawn: lies under the HUD widget Canvas/WarningBanner at the opening view"},
    // No hint or box over a control, nothing over the warning banner.
    {"HintOverTheBuildViewButtons", "Scenes/World1/01-01.json", "\"position\": [\n      280,\n      24",
     "\"position\": [\n      24,\n      24",
     "content/Maps/01-01.json: FirstTimeHints/Hint: covers the control BuildCanvas/BuildView/OkButton while "
     "the "
     "build view is open"},
    {"HintOverTheTurretPrices", "Scenes/World1/01-01.json", "\"position\": [0, 332]", "\"position\": [0, 24]",
     "content/Maps/01-01.json: FirstTimeHints/Hint: covers the control "
     "BuildCanvas/TurretMenu/Turrets/AntiAir "
     "while the build menu is open"},
    {"OkButtonOverTheWarningBanner", "Prefabs/Level/HUD.json", "\"position\": [\n    56,\n    12",
     "\"position\": [\n    -100,\n    12",
     "content/Maps/01-03.json: BuildCanvas/BuildView/OkButton: overlaps the warning banner "
     "Canvas/WarningBanner "
     "while the build view is open"},
    // Run-time state is the game's to set, also where a kind inherits it from the turret base.
    {"TemplateSetsATurretsLastShot", "Prefabs/Turrets/MachineGun.json", "\"rateOfFire\": 0.2,",
     "\"rateOfFire\": 0.2, \"fireTime\": 3,",
     "content/Prefabs/Turrets/MachineGun.json: /components/0/fields/fireTime: MachineGunTurret.fireTime is "
     "run-time state"},
    {"TemplateSetsTheWaveDirectorsRound", "Prefabs/Level/EnemyWaveMaker.json", "\"earlyCallCoinsPerSecond\"",
     "\"rIndex\": 2, \"earlyCallCoinsPerSecond\"", "content/Prefabs/Level/EnemyWaveMaker.json: "},
};

class ContentCheckFault : public ::testing::TestWithParam<Fault> {};

TEST_P(ContentCheckFault, IsReportedWithItsPlaceAndStatus3) {
    const Fault& fault = GetParam();
    const BrokenContent content(fault.file, fault.from, fault.to);
    // On a 16:9 screen, whatever window size an earlier run left behind.
    const BinaryResult run = RunBinary({"--check-content", "--screen", "1280x720", "--content",
                                        content.root().string(), "--data-dir", content.data()});
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_NE(run.output.find(fault.reported), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("content check: "), std::string::npos) << "the summary line";
}

std::string FaultName(const ::testing::TestParamInfo<Fault>& fault) {
    return fault.param.name;
}

INSTANTIATE_TEST_SUITE_P(Faults, ContentCheckFault, ::testing::ValuesIn(kFaults), FaultName);

// Content of the wrong kind, numbers out of range and sizes past the limits, through the check
// and through a short play of a scene that reads the file: each is a content error naming the file
// and the place (status 3 where the scene cannot be played), never a crash.
struct HostileContent {
    const char* name;
    const char* file;  // under content/
    std::string from;
    std::string to;
    const char* scene;  // played headless for a few frames
    int playStatus;
    const char* reported;
    bool playReports = true;  // the play says so too (the loading screen only checks, then waits)
};

void PrintTo(const HostileContent& hostile, std::ostream* out) {
    *out << hostile.name;
}

const std::string kWideRow = "\"" + std::string(300, '.') + "\",";

const HostileContent kHostileContent[] = {
    {"OverridePathIsANumber", "Scenes/World1/01-01.json", "{\"path\": \"TurretMenu/Turrets\"", "{\"path\": 7",
     "01-01", 3,
     "content/Scenes/World1/01-01.json: /entities/8/overrides/0/path: expected the path of an entity"},
    {"TurretDamageIsText", "Prefabs/Turrets/MachineGun.json", "\"damage\": 20", "\"damage\": \"lots\"",
     "how to play", 0,
     "content/Prefabs/Turrets/MachineGun.json: /components/0/fields/damage: expected a number, got a string"},
    {"TurretComponentsAreText", "Prefabs/Turrets/Laser.json", "\"components\": [",
     "\"components\": \"x\", \"comment\": [", "how to play", 0,
     "content/Prefabs/Turrets/Laser.json: /components: expected an array"},
    {"GeneratorIsANumber", "Scenes/World1/01-02.json",
     "{\"generate\": \"LevelMap\", \"map\": \"Maps/01-02\", \"part\": \"Map\"}",
     "{\"generate\": 7, \"map\": \"Maps/01-02\", \"part\": \"Map\"}", "01-02", 3,
     "content/Scenes/World1/01-02.json: /entities/3/generate: expected the name of a generator"},
    {"GeneratorIsANumberBehindTheLoadingScreen", "Scenes/World1/01-01.json",
     "{\"generate\": \"LevelMap\", \"map\": \"Maps/01-01\", \"part\": \"Map\"}",
     "{\"generate\": 7, \"map\": \"Maps/01-01\", \"part\": \"Map\"}", "MapLoader", 0,
     "content/Scenes/World1/01-01.json: /entities/3/generate: expected the name of a generator", false},
    {"MapOriginOverflows", "Maps/01-01.json", "\"origin\": [-10, -6]", "\"origin\": [2147483647, 0]", "01-01",
     3, "content/Maps/01-01.json: origin/0: number 2147483647 out of range -100000 to 100000"},
    {"MapTooWide", "Maps/01-01.json", "\"layout\": [", "\"layout\": [" + kWideRow, "01-01", 3,
     "content/Maps/01-01.json: layout row 1: 300 characters: a map has at most 256 columns"},
};

class HostileContentRun : public ::testing::TestWithParam<HostileContent> {};

TEST_P(HostileContentRun, IsAContentErrorInTheCheckAndInPlay) {
    const HostileContent& hostile = GetParam();
    const BrokenContent content(hostile.file, hostile.from, hostile.to);
    const BinaryResult check = RunBinary({"--check-content", "--screen", "1280x720", "--content",
                                          content.root().string(), "--data-dir", content.data()});
    EXPECT_EQ(check.exitCode, 3) << check.output;
    EXPECT_NE(check.output.find(hostile.reported), std::string::npos) << check.output;
    const BinaryResult play = RunBinary({"--headless", "--scene", hostile.scene, "--frames", "90",
                                         "--content", content.root().string(), "--data-dir", content.data()});
    EXPECT_EQ(play.exitCode, hostile.playStatus) << play.output;
    if (hostile.playReports) {
        EXPECT_NE(play.output.find(hostile.reported), std::string::npos) << play.output;
    }
}

std::string HostileName(const ::testing::TestParamInfo<HostileContent>& hostile) {
    return hostile.param.name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileContentRun, ::testing::ValuesIn(kHostileContent), HostileName);

// Links and special files in the content: a loop of links, a link to a device in place of the
// scene index, an index that lists nothing. The check reports each where the game would fail.
TEST(ContentCheck, LinksAndSpecialFilesAreReportedNotFollowedIntoACrash) {
    {
        const BrokenContent content("Maps/01-01.json", "\"comment\"", "\"comment\"");
        std::filesystem::create_symlink("loop.json", content.root() / "Prefabs/loop.json");
        std::filesystem::create_symlink(".", content.root() / "Prefabs/Again");
        std::filesystem::create_symlink("b.json", content.root() / "Maps/a.json");
        std::filesystem::create_symlink("a.json", content.root() / "Maps/b.json");
        const BinaryResult run = RunBinary({"--check-content", "--screen", "1280x720", "--content",
                                            content.root().string(), "--data-dir", content.data()});
        EXPECT_EQ(run.exitCode, 3) << run.output;
        EXPECT_NE(run.output.find("content/Maps/a.json: /:"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("content/Prefabs/loop.json: "), std::string::npos) << run.output;
    }
    struct Index {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* reported;
    };
    const Index indexes[] = {
        {"a link to a device",
         [](const std::filesystem::path& file) { std::filesystem::create_symlink("/dev/zero", file); },
         "content/Scenes/Index.json: /: not a regular file"},
        {"an empty list",
         [](const std::filesystem::path& file) { std::ofstream(file) << "{\"scenes\": []}"; },
         "content/Scenes/Index.json: /scenes: lists no scenes"},
        {"an empty file", [](const std::filesystem::path& file) { std::ofstream{file}; },
         "content/Scenes/Index.json: /: JSON syntax error"},
    };
    for (const Index& index : indexes) {
        const BrokenContent content("Scenes/Index.json", "", "");
        index.make(content.root() / "Scenes/Index.json");
        const BinaryResult check = RunBinary(
            {"--check-content", "--content", content.root().string(), "--data-dir", content.data()});
        EXPECT_EQ(check.exitCode, 3) << index.name << "\n" << check.output;
        EXPECT_NE(check.output.find(index.reported), std::string::npos) << index.name << "\n" << check.output;
        const BinaryResult play = RunBinary({"--headless", "--frames", "3", "--content",
                                             content.root().string(), "--data-dir", content.data()});
        EXPECT_EQ(play.exitCode, 3) << index.name << "\n" << play.output;
    }
}

TEST(LevelDataErrors, StopALevelStartedFromTheCommandLine) {
    const BrokenContent content("LevelData/01-06.json", "\"enemyCount\": 12", "\"enemyCount\": \"many\"");
    const BinaryResult run = RunBinary({"--headless", "--scene", "01-06", "--frames", "30", "--content",
                                        content.root().string(), "--data-dir", content.data()});
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_NE(run.output.find("content/LevelData/01-06.json: /fields/rounds/0/hordes/0/enemyCount"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("The scene '01-06' cannot be loaded"), std::string::npos) << run.output;
}

// The loading screen, asked for 01-01 (the level it loads when nothing else was chosen), finds the
// level's data broken: it reports it and takes the player back to the world selector.
TEST(LevelDataErrors, SendThePlayerFromTheLoadingScreenBackToTheWorldSelector) {
    const BrokenContent content("LevelData/01-01.json", "\"rounds\": [", "\"rounds\": [{\"hordes\": []},");
    const TempDir dir;
    const BinaryResult run = RunBinary({"--headless", "--scene", "MapLoader", "--seconds", "4", "--content",
                                        content.root().string(), "--data-dir", content.data(), "--trace",
                                        dir.File("trace.jsonl")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> scenes;
    bool reported = false;
    for (const nlohmann::json& line : td::test::ReadJsonLines(dir.File("trace.jsonl"))) {
        if (line.value("kind", "") == "scene") scenes.push_back(line.value("name", ""));
        if (line.value("kind", "") == "log" && line.value("level", "") == "error" &&
            line.value("text", "")
                    .find("content/LevelData/01-01.json: /fields/rounds/0/hordes: an empty round") == 0)
            reported = true;
    }
    EXPECT_TRUE(reported) << run.output;
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ(scenes.back(), "world selector");
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "01-01"), 0) << "the level never starts";
}

// A level added the way the level guide says (its scene under Scenes/World3, its level data and map,
// and its entry in Scenes/Index.json), here a first level of a third world made from 02-01: the
// check counts and checks it, and it loads and plays from the command line.
TEST(AddedLevel, IsCheckedLoadsAndPlays) {
    const TempDir dir;
    const std::filesystem::path root = dir.path() / "content";
    std::filesystem::copy(TD_TEST_CONTENT_DIR, root, std::filesystem::copy_options::recursive);
    std::string scene = ReadText(root / "Scenes/World2/02-01.json");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"Maps/02-01", "Maps/03-01"},
                                   {"\"currentWorld\": 2", "\"currentWorld\": 3"}}) {
        for (size_t at = scene.find(from); at != std::string::npos; at = scene.find(from, at + to.size()))
            scene.replace(at, from.size(), to);
    }
    std::filesystem::create_directories(root / "Scenes/World3");
    std::ofstream(root / "Scenes/World3/03-01.json") << scene;
    std::filesystem::copy_file(root / "LevelData/02-01.json", root / "LevelData/03-01.json");
    std::filesystem::copy_file(root / "Maps/02-01.json", root / "Maps/03-01.json");
    std::ifstream indexIn(root / "Scenes/Index.json");
    nlohmann::json index = nlohmann::json::parse(indexIn);
    index["scenes"].push_back("Scenes/World3/03-01");
    std::ofstream(root / "Scenes/Index.json") << index.dump(1);

    const BinaryResult check =
        RunBinary({"--check-content", "--content", root.string(), "--data-dir", dir.File("data")});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_NE(check.output.find(fmt::format("({} levels)", ShippedLevelCount() + 1)), std::string::npos)
        << check.output;

    const BinaryResult play =
        RunBinary({"--headless", "--content", root.string(), "--data-dir", dir.File("data"), "--scene",
                   "03-01", "--frames", "120", "--dump", dir.File("end.json")});
    ASSERT_EQ(play.exitCode, 0) << play.output;
    std::ifstream dumpIn(dir.File("end.json"));
    const nlohmann::json dump = nlohmann::json::parse(dumpIn);
    EXPECT_EQ(dump["scene"], "03-01");
    bool waveDirector = false;
    for (const nlohmann::json& entity : dump["entities"])
        waveDirector = waveDirector || entity["name"] == "EnemyWaveMaker";
    EXPECT_TRUE(waveDirector) << "the level's wave director plays";
}

}  // namespace
}  // namespace game::test
