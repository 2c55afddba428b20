// Level 01-01 played headless through the game binary by a player who builds: the build menu, the
// build grid and the OK, Cancel and keyboard paths on the real scene and turret templates.

#include "support/RunBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace game::test {
namespace {

using Json = nlohmann::json;

// Runs the game binary with a timed script of clicks, taps and keys, then judges the run by its
// exit code, its trace and its final dump. Play writes the script to a temporary directory, starts
// the binary and reads both outputs into a PlayedRun, whose methods pick out events, errors,
// component fields and turrets. The trace tells what happened and in which order, while the dump
// shows the scene at the end alone, so the length of a run decides which moment a test sees. Tests
// check the exit code before they rely on the rest.
constexpr const char* kMenu = "BuildCanvas/TurretMenu/Turrets";

// Owns everything read back from one run, so it no longer needs the files. Pointers handed out by
// Turrets, or found in dump, hold just as long as this object lives and dump stays unchanged.
struct PlayedRun {
    td::test::BinaryResult result;
    std::vector<Json> trace;
    Json dump;

    // Keeps the order of the trace, so tests can compare whole sequences. An event raised twice is
    // listed twice.
    std::vector<std::string> Events() const {
        std::vector<std::string> names;
        for (const Json& line : trace) {
            if (line.value("kind", "") == "event") names.push_back(line.value("name", ""));
        }
        return names;
    }
    // The texts logged at error level. Tests expect none even where a press is refused, since a
    // refusal is normal play.
    std::vector<std::string> Errors() const {
        std::vector<std::string> texts;
        for (const Json& line : trace) {
            if (line.value("kind", "") == "log" && line.value("level", "") == "error")
                texts.push_back(line.value("text", ""));
        }
        return texts;
    }
    // Gives a null Json when the entity, the component or the field is missing, so a comparison
    // with a real value fails in the test instead of throwing here.
    Json Field(const std::string& path, const std::string& component, const std::string& field) const {
        const Json* entity = td::test::FindEntity(dump, path);
        const Json* holder = entity ? td::test::FindComponent(*entity, component) : nullptr;
        return holder ? holder->at("fields").value(field, Json()) : Json();
    }
    // The built or previewed turrets: root entities named "Turret N".
    std::vector<const Json*> Turrets() const {
        std::vector<const Json*> turrets;
        for (const Json& entity : dump["entities"]) {
            const std::string path = entity.value("path", "");
            // rfind with position 0 tests for a prefix. The slash check drops children such as
            // "Turret 0/Range", which share the prefix but are not turrets.
            if (path.rfind("Turret ", 0) == 0 && path.find('/') == std::string::npos)
                turrets.push_back(&entity);
        }
        return turrets;
    }
};

// Each script entry is one JSON object with its time in "at"; seconds is the length of the run and
// has to lie beyond the last entry for that entry to count. The fixed seed keeps random choices
// the same from run to run.
PlayedRun Play(const std::vector<std::string>& script, double seconds) {
    const td::test::TempDir dir;
    std::string lines;
    // One object per line, as the .jsonl input needs; an empty script gives an empty file.
    for (const std::string& line : script) lines += line + "\n";
    dir.Write("input.jsonl", lines);
    PlayedRun run;
    run.result =
        td::test::RunBinary({"--headless", "--scene", "01-01", "--seconds", std::to_string(seconds), "--seed",
                             "3", "--data-dir", dir.File("data"), "--input", dir.File("input.jsonl"),
                             "--trace", dir.File("trace.jsonl"), "--dump", dir.File("dump.json")});
    // Both outputs are read while dir still exists, because the temporary directory lasts no
    // longer than this function.
    run.trace = td::test::ReadJsonLines(dir.File("trace.jsonl"));
    run.dump = td::test::ReadJson(dir.File("dump.json"));
    return run;
}

// Builds names such as "BuildGrid/UITile (-2, 1)". A missing tile gives an empty string, which
// matches neither the free nor the taken sprite.
std::string TileSprite(const PlayedRun& run, int x, int y) {
    const Json sprite = run.Field("BuildGrid/UITile (" + std::to_string(x) + ", " + std::to_string(y) + ")",
                                  "SpriteRenderer", "sprite");
    return sprite.is_string() ? sprite.get<std::string>() : "";
}

TEST(Level0101Build, TwoMachineGunsBoughtThroughTheMenuArePaidForAndBuilt) {
    const PlayedRun run = Play(
        {R"({"at": 0.5, "click": "BuildCanvas/OpenButton"})",
         R"({"at": 1.0, "click": "BuildCanvas/TurretMenu/Turrets/MachineGun"})",
         R"({"at": 1.5, "tap_world": [-2, 1]})", R"({"at": 1.7, "tap_world": [1, 1]})",
         R"({"at": 1.9, "tap_world": [1, 1]})", R"({"at": 2.5, "click": "BuildCanvas/BuildView/OkButton"})"},
        3);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    EXPECT_TRUE(run.Errors().empty()) << run.result.output;
    // The full sequence also shows that the refused third tap raised none of these events and that
    // the turrets were confirmed once.
    EXPECT_EQ(run.Events(), (std::vector<std::string>{"OnClosePanel", "OnStartEditView", "OnPlaceTurrets",
                                                      "OnEndEditView"}));

    EXPECT_EQ(run.Field("GameMode", "EnemyWavesGameMode", "coins"), 0) << "100 coins, two turrets of 50";
    EXPECT_EQ(run.Field("GameMode", "EnemyWavesGameMode", "buildingCost"), 0);
    const std::vector<const Json*> turrets = run.Turrets();
    ASSERT_EQ(turrets.size(), 2u) << "the second tap on a taken tile placed nothing";
    EXPECT_EQ((*turrets[0])["name"], "Turret 0");
    // A turret stands half a unit left of and below the tapped tile's coordinates: tile (-2, 1)
    // gives (-2.5, 0.5) and tile (1, 1) gives (0.5, 0.5).
    EXPECT_EQ((*turrets[0])["position"], Json::parse("[-2.5, 0.5, 0.0]"));
    EXPECT_EQ((*turrets[1])["name"], "Turret 1");
    EXPECT_EQ((*turrets[1])["position"], Json::parse("[0.5, 0.5, 0.0]"));
    for (const Json* turret : turrets) {
        const Json* gun = td::test::FindComponent(*turret, "MachineGunTurret");
        ASSERT_NE(gun, nullptr);
        EXPECT_EQ(gun->at("fields")["state"], "Active");
    }
    EXPECT_EQ(TileSprite(run, -2, 1), "Sprites/Map/tile_taken");
    EXPECT_EQ(TileSprite(run, 1, 1), "Sprites/Map/tile_taken");
    // The tile next to a built one stays free, so a turret takes up the tapped tile alone.
    EXPECT_EQ(TileSprite(run, 1, 0), "Sprites/Map/tile_free");
    const Json* buildView = td::test::FindEntity(run.dump, "BuildCanvas/BuildView");
    ASSERT_NE(buildView, nullptr);
    EXPECT_EQ((*buildView)["activeInHierarchy"], false) << "OK and Cancel go away with the build view";
    // The label is compared as text, so it must follow the coins in the game mode down to 0.
    EXPECT_EQ(run.Field("Canvas/CoinsText", "Text", "text"), "0");
    EXPECT_EQ(run.Field("BuildCanvas/OpenButton", "Button", "interactable"), true);
    const Json* open = td::test::FindEntity(run.dump, "BuildCanvas/OpenButton");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ((*open)["active"], true) << "the open button is back once the build view closed";
}

TEST(Level0101Build, ShortOfCoinsReturnIsRefusedAndBackspaceCancelsWithoutACharge) {
    // Three guns cost 150 against 100 coins, so Return at 2.2 is refused and the view stays open
    // for Backspace at 2.5. The second half then shows that the cancelled 150 is gone: the
    // collector costs 40 and Return accepts it.
    const PlayedRun run =
        Play({R"({"at": 0.5, "click": "BuildCanvas/OpenButton"})",
              R"({"at": 1.0, "click": "BuildCanvas/TurretMenu/Turrets/MachineGun"})",
              R"({"at": 1.5, "tap_world": [-2, 1]})", R"({"at": 1.7, "tap_world": [1, 1]})",
              R"({"at": 1.9, "tap_world": [1, 0]})", R"({"at": 2.2, "key": "Return"})",
              R"({"at": 2.5, "key": "Backspace"})", R"({"at": 3.0, "click": "BuildCanvas/OpenButton"})",
              R"({"at": 3.5, "click": "BuildCanvas/TurretMenu/Turrets/CoinCollector"})",
              R"({"at": 4.0, "tap_world": [1, 1]})", R"({"at": 4.5, "key": "Return"})"},
             5);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    EXPECT_TRUE(run.Errors().empty()) << run.result.output;
    // No OnPlaceTurrets stands before OnCancelTurrets, which is the trace of the refused Return.
    // The second visit to the menu repeats the opening pair and ends in a placement.
    EXPECT_EQ(run.Events(), (std::vector<std::string>{"OnClosePanel", "OnStartEditView", "OnCancelTurrets",
                                                      "OnEndEditView", "OnClosePanel", "OnStartEditView",
                                                      "OnPlaceTurrets", "OnEndEditView"}));
    EXPECT_EQ(run.Field("GameMode", "EnemyWavesGameMode", "coins"), 60) << "only the collector's 40 paid";
    const std::vector<const Json*> turrets = run.Turrets();
    ASSERT_EQ(turrets.size(), 1u);
    // The numbers go on after a cancel: the three removed previews used 0, 1 and 2, so the
    // collector is the fourth.
    EXPECT_EQ((*turrets[0])["name"], "Turret 3");
    EXPECT_EQ(TileSprite(run, -2, 1), "Sprites/Map/tile_free");
    EXPECT_EQ(TileSprite(run, 1, 0), "Sprites/Map/tile_free");
    EXPECT_EQ(TileSprite(run, 1, 1), "Sprites/Map/tile_taken");
}

TEST(Level0101Build, BuiltTurretsFightTheFirstRound) {
    // Runs for 40 s so that the first units have time to arrive and be killed. The script does
    // nothing after the build at 2.5, so coins that drop are not picked up by a press.
    const PlayedRun run = Play({R"({"at": 0.5, "click": "BuildCanvas/OpenButton"})",
                                R"({"at": 1.0, "click": "BuildCanvas/TurretMenu/Turrets/MachineGun"})",
                                R"({"at": 1.5, "tap_world": [-2, 1]})", R"({"at": 1.7, "tap_world": [1, 1]})",
                                R"({"at": 2.5, "click": "BuildCanvas/BuildView/OkButton"})"},
                               40);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    int coinsDropped = 0;
    // Counts the coins still lying in the scene when the run ends; the exact number is left open,
    // as it depends on the fight.
    for (const Json& entity : run.dump["entities"]) {
        if (td::test::FindComponent(entity, "CollectCoinScript")) ++coinsDropped;
    }
    EXPECT_GT(coinsDropped, 0) << "killed units leave coins on the road";
}

// The scene's own promises: the menu offers the five templates in order at their real prices, and
// the build grid keeps off the road and inside the view.
TEST(Level0101Build, TheMenuAndTheGridMatchTheTemplatesAndTheMap) {
    // No input and a very short run: the dump shows the scene as it comes up, with the labels
    // filled in.
    const PlayedRun run = Play({}, 0.05);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;

    const Json prefabs = run.Field(kMenu, "ButtonTurretSetter", "turretPrefabs");
    const std::vector<std::string> buttons = {"MachineGun", "MissileLauncher", "AntiAir", "Laser",
                                              "CoinCollector"};
    // Stops here on a wrong count, since the loop uses the same index for both lists.
    ASSERT_EQ(prefabs.size(), buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(prefabs[i], "Prefabs/Turrets/" + buttons[i]);
        // Reads the price from the template on disk rather than repeating it, so a price change
        // needs no change here as long as the menu shows the new one.
        std::ifstream file(std::string(TD_TEST_CONTENT_DIR) + "/Prefabs/Turrets/" + buttons[i] + ".json");
        const Json turret = Json::parse(file);
        // Stays at -1 when a template has no TurretValueScript, and the label comparison then
        // fails.
        int price = -1;
        for (const Json& component : turret["components"]) {
            if (component["type"] == "TurretValueScript") price = component["fields"]["value"];
        }
        EXPECT_EQ(run.Field(std::string(kMenu) + "/" + buttons[i] + "/Price", "Text", "text"),
                  std::to_string(price))
            << buttons[i];
    }

    // Both lists hold the centres of the squares; they are gathered in one pass and compared pair
    // by pair afterwards.
    std::vector<std::pair<double, double>> road;
    std::vector<std::pair<double, double>> tiles;
    for (const Json& entity : run.dump["entities"]) {
        const std::string path = entity.value("path", "");
        const auto at =
            std::make_pair(entity["position"][0].get<double>(), entity["position"][1].get<double>());
        if (path.rfind("Map/Road/", 0) == 0) road.push_back(at);
        if (path.rfind("BuildGrid/UITile (", 0) == 0) {
            tiles.push_back(at);
            EXPECT_EQ(entity["tag"], "UITile");
            EXPECT_EQ(entity["layer"], "UITile");
        }
    }
    ASSERT_FALSE(road.empty());
    // With too few tiles, or none, the loop below would pass without proving much, so the grid
    // must have a fair size first.
    EXPECT_GE(tiles.size(), 40u);
    for (const auto& [tx, ty] : tiles) {
        for (const auto& [rx, ry] : road) {
            // Two unit squares overlap unless their centres are at least 1 apart on one axis.
            // Centres (0, 0) and (1, 0.5) just touch at an edge and pass; (0, 0) and (0.5, 0.5)
            // overlap and fail.
            EXPECT_TRUE(std::abs(tx - rx) >= 1 || std::abs(ty - ry) >= 1)
                << "build tile at (" << tx << ", " << ty << ") covers the road at (" << rx << ", " << ry
                << ")";
        }
        // Camera size 5.5 on a 16:9 screen shows x within 9.78 and y within 5.5.
        EXPECT_LE(std::abs(tx) + 0.5, 9.78);
        // The 0.5 is half a tile, so the outer edge has to be in view and not just the centre: a
        // centre at y = 5 still fits, as 5 + 0.5 = 5.5.
        EXPECT_LE(std::abs(ty) + 0.5, 5.5);
    }
}

// The turret panel: a machine gun (50 coins) built on tile (-2, 0) stands at (-2.5, -0.5).
constexpr const char* kBuildMachineGunOnTile[] = {
    R"({"at": 0.5, "click": "BuildCanvas/OpenButton"})",
    R"({"at": 1.0, "click": "BuildCanvas/TurretMenu/Turrets/MachineGun"})",
    R"({"at": 1.5, "tap_world": [-2, 0]})",
    R"({"at": 2.0, "click": "BuildCanvas/BuildView/OkButton"})",
};
// This entity holds the TurretPanel component; what appears and disappears is its child "Panel",
// so tests read the selection here and the visibility there.
constexpr const char* kTurretPanel = "BuildCanvas/TurretInfo";

// Puts the build before the given steps, which should start after its last press at 2.0. At that
// point 50 of the 100 coins are left, and the gun is named "Turret 0".
std::vector<std::string> BuildMachineGunThen(const std::vector<std::string>& more) {
    std::vector<std::string> script(std::begin(kBuildMachineGunOnTile), std::end(kBuildMachineGunOnTile));
    script.insert(script.end(), more.begin(), more.end());
    return script;
}

// Uses activeInHierarchy, so an entity under a hidden parent counts as hidden. A missing entity
// counts as not shown too.
bool Shown(const PlayedRun& run, const std::string& path) {
    const Json* entity = td::test::FindEntity(run.dump, path);
    return entity && (*entity)["activeInHierarchy"].get<bool>();
}

TEST(Level0101Build, TappingABuiltTurretShowsItsFiguresAndItsRange) {
    // Ends half a second after the tap, with the panel still open, because the dump shows the last
    // moment alone.
    const PlayedRun run = Play(BuildMachineGunThen({R"({"at": 3.0, "tap_world": [-2, 0]})"}), 3.5);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    EXPECT_TRUE(run.Errors().empty()) << run.result.output;
    EXPECT_EQ(run.Field(kTurretPanel, "TurretPanel", "selected"), "Turret 0");
    EXPECT_TRUE(Shown(run, std::string(kTurretPanel) + "/Panel"));
    EXPECT_TRUE(Shown(run, "Turret 0/Range")) << "the range ring shows while the panel is open";
    const std::string panel = std::string(kTurretPanel) + "/Panel/";
    EXPECT_EQ(run.Field(panel + "Name", "Text", "text"), "machine gun");
    EXPECT_EQ(run.Field(panel + "DamageValue", "Text", "text"), "20");
    // The panel shows shots per second, not the interval: 1 / 0.2 = 5.0.
    EXPECT_EQ(run.Field(panel + "RateValue", "Text", "text"), "5.0") << "a shot every 0.2 s";
    EXPECT_EQ(run.Field(panel + "RangeValue", "Text", "text"), "2.2");
    EXPECT_EQ(run.Field(panel + "SellButton/Refund", "Text", "text"), "30") << "60 % of 50";
}

TEST(Level0101Build, SellingRefundsSixtyPercentAndFreesTheTileForANewTurret) {
    // The collector goes on the very tile the gun stood on, so the second build can succeed just
    // when the sale has freed it.
    const PlayedRun run = Play(BuildMachineGunThen({
                                   R"({"at": 3.0, "tap_world": [-2, 0]})",
                                   R"({"at": 3.5, "click": "BuildCanvas/TurretInfo/Panel/SellButton"})",
                                   R"({"at": 4.0, "click": "BuildCanvas/OpenButton"})",
                                   R"({"at": 4.5, "click": "BuildCanvas/TurretMenu/Turrets/CoinCollector"})",
                                   R"({"at": 5.0, "tap_world": [-2, 0]})",
                                   R"({"at": 5.5, "click": "BuildCanvas/BuildView/OkButton"})",
                               }),
                               6);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    EXPECT_TRUE(run.Errors().empty()) << run.result.output;
    // Step by step: 100, 50 after the gun, 80 after the sale, 40 after the collector.
    EXPECT_EQ(run.Field("GameMode", "EnemyWavesGameMode", "coins"), 100 - 50 + 30 - 40)
        << "the machine gun's 30 back, then a collector of 40 on the same tile";
    const std::vector<const Json*> turrets = run.Turrets();
    ASSERT_EQ(turrets.size(), 1u) << "the machine gun is gone";
    // A sale does not give the number back either: the gun was 0, so the next turret is 1.
    EXPECT_EQ((*turrets[0])["name"], "Turret 1");
    EXPECT_EQ((*turrets[0])["position"], Json::parse("[-2.5, -0.5, 0.0]"));
    EXPECT_NE(td::test::FindComponent(*turrets[0], "CoinCollectorTurret"), nullptr);
    EXPECT_EQ(TileSprite(run, -2, 0), "Sprites/Map/tile_taken");
    EXPECT_FALSE(Shown(run, std::string(kTurretPanel) + "/Panel"));
}

TEST(Level0101Build, ASoldTurretLeavesItsTileFree) {
    // Stops soon after the sale, before anything else uses the tile, so the freed tile itself can
    // be seen. The coins are 100 - 50 + 30 = 80.
    const PlayedRun run =
        Play(BuildMachineGunThen({R"({"at": 3.0, "tap_world": [-2, 0]})",
                                  R"({"at": 3.5, "click": "BuildCanvas/TurretInfo/Panel/SellButton"})"}),
             4);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    EXPECT_EQ(run.Field("GameMode", "EnemyWavesGameMode", "coins"), 80);
    EXPECT_TRUE(run.Turrets().empty());
    EXPECT_EQ(TileSprite(run, -2, 0), "Sprites/Map/tile_free");
}

// A tap elsewhere (on the map or on another widget) closes the panel; the build view closes it and it does
// not open while the build view is up (a tap there on the turret's taken tile places nothing either).
TEST(Level0101Build, ThePanelClosesOnATapElsewhereAndStaysShutInTheBuildView) {
    struct Case {
        const char* what;
        std::vector<std::string> then;
    };
    // Each case opens the panel at 3.0 and then does one thing that must close it. "tap" gives a
    // point on the screen, "tap_world" a point on the map and "click" the path of a widget. The
    // last case also taps the turret again with the build view up, which must not bring the panel
    // back.
    const Case cases[] = {
        {"a tap on open grass",
         {R"({"at": 3.0, "tap_world": [-2, 0]})", R"({"at": 3.5, "tap_world": [-4, -4]})"}},
        {"the same turret again",
         {R"({"at": 3.0, "tap_world": [-2, 0]})", R"({"at": 3.5, "tap_world": [-2, 0]})"}},
        {"a tap on the build button",
         {R"({"at": 3.0, "tap_world": [-2, 0]})", R"({"at": 3.5, "tap": [1190, 90]})"}},
        {"the build view",
         {R"({"at": 3.0, "tap_world": [-2, 0]})", R"({"at": 3.5, "click": "BuildCanvas/OpenButton"})",
          R"({"at": 4.0, "click": "BuildCanvas/TurretMenu/Turrets/MachineGun"})",
          R"({"at": 4.5, "tap_world": [-2, 0]})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh run of the binary for each case, so no case starts from the state the one before
        // it left.
        const PlayedRun run = Play(BuildMachineGunThen(c.then), 5);
        ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
        // A null value stands for no selection; an open panel has the turret's name here.
        EXPECT_EQ(run.Field(kTurretPanel, "TurretPanel", "selected"), Json()) << "no turret selected";
        EXPECT_FALSE(Shown(run, std::string(kTurretPanel) + "/Panel"));
        EXPECT_FALSE(Shown(run, "Turret 0/Range"));
        // One turret in each case: closing the panel sells nothing, and the tap in the build view
        // adds no preview.
        EXPECT_EQ(run.Turrets().size(), 1u);
    }
}

// With 50 coins left after a machine gun, the prices above 50 read red and the others keep their
// ink; a red-priced turret can still be picked.
// Not by colour alone: a price above the coins also shows the lock over its coin.
TEST(Level0101Build, PricesAboveTheCoinsReadRedWithALockAndStayPickable) {
    // The run ends right after the laser is picked, with nothing placed, so the coins are still 50
    // when the colours are read.
    const PlayedRun run =
        Play(BuildMachineGunThen({R"({"at": 3.0, "click": "BuildCanvas/OpenButton"})",
                                  R"({"at": 3.5, "click": "BuildCanvas/TurretMenu/Turrets/Laser"})"}),
             4);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    EXPECT_TRUE(run.Errors().empty()) << run.result.output;
    // Red, green, blue and alpha as fractions of 1. They are compared with a small tolerance
    // below, since the values in the dump come from floating point.
    const Json red = Json::parse("[0.659, 0.196, 0.227, 1.0]");
    struct Case {
        const char* button;
        bool red;
    };
    // The limit itself is covered: the machine gun costs exactly 50 and stays in its usual ink,
    // the collector at 40 does too, and the laser at 120 turns red.
    for (const Case c : {Case{"MachineGun", false}, Case{"MissileLauncher", true}, Case{"AntiAir", true},
                         Case{"Laser", true}, Case{"CoinCollector", false}}) {
        SCOPED_TRACE(c.button);
        const Json color = run.Field(std::string(kMenu) + "/" + c.button + "/Price", "Text", "color");
        // Field gives null for a missing label, and indexing that would not work, so the test
        // stops here first.
        ASSERT_TRUE(color.is_array());
        bool isRed = true;
        for (size_t i = 0; i < 4; ++i)
            isRed = isRed && std::fabs(color[i].get<double>() - red[i].get<double>()) < 1e-3;
        EXPECT_EQ(isRed, c.red) << color;
        const Json* lock =
            td::test::FindEntity(run.dump, std::string(kMenu) + "/" + c.button + "/Price/Lock");
        // The lock exists under each price, affordable or not; what changes is whether it is
        // active.
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ((*lock)["activeInHierarchy"], c.red);
    }
    // The laser's build view is the last thing that happened, so the pick was accepted and nothing
    // closed the view again.
    EXPECT_EQ(run.Events().back(), "OnStartEditView") << "the laser at 120 was picked with 50 coins";
}

// A press on a taken tile places nothing and answers with the refusal: a red cross on the tile and
// the "uh-uh" sound, gone after 0.4 s.
TEST(Level0101Build, ATapOnATakenTileIsRefusedWithACrossAndASound) {
    // The first tap leaves an unpaid preview, which already takes the tile. The second tap, 0.3 s
    // later, meets that preview and is refused without any turret having been confirmed.
    const std::vector<std::string> script = {
        R"({"at": 0.5, "click": "BuildCanvas/OpenButton"})",
        R"({"at": 1.0, "click": "BuildCanvas/TurretMenu/Turrets/MachineGun"})",
        R"({"at": 1.5, "tap_world": [-2, 0]})",
        R"({"at": 1.8, "tap_world": [-2, 0]})",
    };
    struct Case {
        double seconds;
        bool refusalShown;
    };
    // The refusal starts at 1.8 and lasts 0.4 s, to 2.2. A run of 2.0 s ends while it shows and a
    // run of 2.4 s ends after it has gone.
    for (const Case c : {Case{2.0, true}, Case{2.4, false}}) {
        SCOPED_TRACE(c.seconds);
        const PlayedRun run = Play(script, c.seconds);
        ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
        EXPECT_TRUE(run.Errors().empty()) << run.result.output;
        EXPECT_EQ(run.Turrets().size(), 1u);
        // The cost of the first preview alone; a refused tap adds nothing to it.
        EXPECT_EQ(run.Field("GameMode", "EnemyWavesGameMode", "buildingCost"), 50);
        const Json* refusal = td::test::FindEntity(run.dump, "TileRefused");
        // The cross is an entity of its own that is removed when its time is up, not just hidden,
        // so the later run must not find it.
        EXPECT_EQ(refusal != nullptr, c.refusalShown);
        if (!refusal) continue;
        // The cross lies at the tile's own coordinates, unlike a turret, which stands at (-2.5,
        // -0.5) for this tile.
        EXPECT_EQ((*refusal)["position"], Json::parse("[-2.0, 0.0, 0.0]"));
        const Json* sound = td::test::FindComponent(*refusal, "AudioSource");
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->at("fields")["clip"], "Audio/refuse");
        EXPECT_EQ(sound->at("fields")["isPlaying"], true);
    }
}

}  // namespace
}  // namespace game::test
