// The power-up screen played through the game binary: the player watches the rewarded
// advertisement for the machine gun, walks through the menus to level 01-01 and builds a machine
// gun there, which hits 1.3 times as hard. An advertisement skipped before its end grants nothing.

#include "powerups/PowerUpsFile.h"
#include "support/RunBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace game::test {
namespace {

using Json = nlohmann::json;

// The machine gun template's damage, without a power-up.
constexpr float kMachineGunDamage = 20;

// Holds what the tests need from one run, read into memory because the files lie in a temporary
// directory that is local to the function below.
struct Played {
    td::test::BinaryResult result;
    std::vector<std::string> scenes;
    std::vector<std::string> errors;
    Json dump;
    std::vector<std::uint8_t> powerUpsFile;
};

// The clicks are timed in seconds and leave room for what comes before them. The back button
// follows 7 seconds after the press at 1.0, enough for an advertisement of 6 seconds, and the
// later gaps cover the scene changes. The build is confirmed at 26.5, which leaves 1.5 seconds of
// the 28 for the turret to become active. A slower step in between needs all later times moved.
Played PlayFromThePowerUpScreen(const char* ads) {
    const td::test::TempDir dir;
    dir.Write("input.jsonl", R"({"at": 1.0, "click": "Canvas/Cards/MachineGun/Button"}
{"at": 8.0, "click": "Canvas/BackButton"}
{"at": 12.0, "click": "Canvas/PlayButton"}
{"at": 16.0, "click": "Canvas/WorldPanel/World1/Levels/Level1"}
{"at": 21.0, "click": "Canvas/LoadingScreen/PlayButton"}
{"at": 25.0, "click": "BuildCanvas/OpenButton"}
{"at": 25.5, "click": "BuildCanvas/TurretMenu/Turrets/MachineGun"}
{"at": 26.0, "tap_world": [-2, 1]}
{"at": 26.5, "click": "BuildCanvas/BuildView/OkButton"}
)");
    Played played;
    played.result = td::test::RunBinary({"--headless", "--scene", "Scenes/powerupscene", "--seconds", "28",
                                         "--ads", ads, "--seed", "3", "--data-dir", dir.File("data"),
                                         "--input", dir.File("input.jsonl"), "--trace",
                                         dir.File("trace.jsonl"), "--dump", dir.File("dump.json")});
    for (const Json& line : td::test::ReadJsonLines(dir.File("trace.jsonl"))) {
        // Scene names are kept in trace order, so a test can check the whole route through the
        // menus.
        if (line.value("kind", "") == "scene") played.scenes.push_back(line.value("name", ""));
        if (line.value("kind", "") == "log" && line.value("level", "") == "error")
            played.errors.push_back(line.value("text", ""));
    }
    played.dump = td::test::ReadJson(dir.File("dump.json"));
    // A file that was not written leaves the vector empty instead of failing here; the tests find
    // out when they deserialize it.
    std::ifstream file(dir.File("data") + "/powerUps.dat", std::ios::binary);
    played.powerUpsFile.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return played;
}

// Returns a pointer into the dump, which must outlive it, or nullptr when the turret was not built
// or is of another kind.
const Json* BuiltMachineGun(const Json& dump) {
    const Json* turret = td::test::FindEntity(dump, "Turret 0");
    const Json* gun = turret ? td::test::FindComponent(*turret, "MachineGunTurret") : nullptr;
    return gun ? &gun->at("fields") : nullptr;
}

TEST(PowerUpScreenScenario, AWatchedAdvertisementMakesAMachineGunBuiltLaterHitHarder) {
    const Played played = PlayFromThePowerUpScreen("finish");
    ASSERT_EQ(played.result.exitCode, 0) << played.result.output;
    EXPECT_TRUE(played.errors.empty()) << played.result.output;
    // Comparing the full list also catches a click that came too early or led to a wrong scene.
    EXPECT_EQ(played.scenes, (std::vector<std::string>{"powerupscene", "main menu", "world selector",
                                                       "MapLoader", "01-01"}));

    const Json* gun = BuiltMachineGun(played.dump);
    ASSERT_NE(gun, nullptr) << "the machine gun was built in 01-01";
    EXPECT_EQ(gun->at("state"), "Active");
    // 20 x 1.3 = 26, compared with a tolerance of a few float steps because 1.3 has no exact
    // binary form.
    EXPECT_FLOAT_EQ(gun->at("damage").get<float>(), kMachineGunDamage * 1.3f);

    // Reads the saved bytes with the game's own reader, which shows that the power-up outlives the
    // process and not just the scene change.
    const auto powerUps = PowerUpsFile::Deserialize(played.powerUpsFile);
    ASSERT_TRUE(powerUps.has_value()) << "saved when the app quit";
    ASSERT_EQ(powerUps->ActivePowerUps().size(), 1u);
    EXPECT_EQ(powerUps->ActivePowerUps()[0].Type(), PUType::MachineGunDamage);
}

TEST(PowerUpScreenScenario, ASkippedAdvertisementLeavesTheMachineGunAtItsOwnDamage) {
    const Played played = PlayFromThePowerUpScreen("skip");
    ASSERT_EQ(played.result.exitCode, 0) << played.result.output;
    const Json* gun = BuiltMachineGun(played.dump);
    // The gun must exist here too; otherwise its plain damage would prove nothing about the
    // skipped advertisement.
    ASSERT_NE(gun, nullptr);
    EXPECT_FLOAT_EQ(gun->at("damage").get<float>(), kMachineGunDamage);
    const auto powerUps = PowerUpsFile::Deserialize(played.powerUpsFile);
    // A file is saved even with nothing running, so an empty list is told apart from a missing or
    // unreadable file.
    ASSERT_TRUE(powerUps.has_value());
    EXPECT_TRUE(powerUps->ActivePowerUps().empty());
}

}  // namespace
}  // namespace game::test
