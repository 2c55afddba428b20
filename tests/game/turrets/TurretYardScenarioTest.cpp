/*
 * Runs the game binary headless on a test scene and judges the match from two files it writes. The
 * trace gives the events and log lines of the run; the dump gives the component fields at its end.
 */
#include "support/RunBinary.h"

#include <gtest/gtest.h>

#include <string>

namespace game::test {
namespace {

using Json = nlohmann::json;

// Null if the entity or the component is not in the dump; a component without "fields" makes at()
// throw. The result points into the dump, which must outlive it.
const Json* Fields(const Json& dump, const std::string& entity, const std::string& component) {
    const Json* found = td::test::FindEntity(dump, entity);
    const Json* typed = found ? td::test::FindComponent(*found, component) : nullptr;
    return typed ? &typed->at("fields") : nullptr;
}

// The turret yard: one built turret of every kind by a short road, three rounds of ground units
// and aircraft. Played headless to the end, the turrets stop every unit and the level is won.
TEST(TurretYardScenarioTest, BuiltTurretsKillEveryUnitAndTheLevelIsWon) {
    td::test::TempDir dir;
    // The frame count and seed are fixed to keep the run repeatable, and the outputs go to the
    // temporary directory. 4200 frames must suffice for the win, or the count below stays 0.
    const td::test::BinaryResult run = td::test::RunBinary(
        {"--headless", "--scene", "Scenes/Test/TurretYard", "--frames", "4200", "--seed", "3", "--trace",
         dir.File("trace.jsonl"), "--dump", dir.File("dump.json"), "--data-dir", dir.File("data")});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    int wins = 0;
    for (const Json& line : td::test::ReadJsonLines(dir.File("trace.jsonl"))) {
        if (line["kind"] == "event" && line["name"] == "OnYouWin") ++wins;
        if (line["kind"] == "log") {
            EXPECT_NE(line["level"], "error") << line;
        }
        if (line["kind"] == "event") {
            EXPECT_NE(line["name"], "OnPlayDamageEffect") << "a unit got through";
        }
    }
    EXPECT_EQ(wins, 1);

    const Json dump = td::test::ReadJson(dir.File("dump.json"));
    const Json* mode = Fields(dump, "GameMode", "EnemyWavesGameMode");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->at("lives"), 10);
    EXPECT_GT(mode->at("coins").get<int>(), 100) << "the collector brought coins in";

    struct Turret {
        const char* path;
        const char* component;
    };
    // The anti-air turret is a MachineGunTurret too, so the kinds are told apart by entity path.
    for (const Turret t :
         {Turret{"Turrets/Machine gun", "MachineGunTurret"}, Turret{"Turrets/Laser", "LaserTurret"},
          Turret{"Turrets/Anti-air", "MachineGunTurret"},
          Turret{"Turrets/Missile launcher", "MissileLauncherTurret"},
          Turret{"Turrets/Coin collector", "CoinCollectorTurret"}}) {
        SCOPED_TRACE(t.path);
        const Json* turret = Fields(dump, t.path, t.component);
        ASSERT_NE(turret, nullptr);
        EXPECT_EQ(turret->at("state"), "Active");
        EXPECT_EQ(turret->at("stopBehaviour"), true) << "frozen by the win";
        EXPECT_GT(turret->at("fireTime").get<double>(), 0) << "it took part";
    }
}

}  // namespace
}  // namespace game::test
