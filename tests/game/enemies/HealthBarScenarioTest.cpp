// Health bars through the game binary: in the turret yard, every unit on the field that has taken
// hits shows its bar with the health it has left, and an unhurt one shows none.

#include "support/RunBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace game::test {
namespace {

using Json = nlohmann::json;

const Json& Fields(const Json& entity, const std::string& type) {
    for (const Json& component : entity["components"]) {
        if (component["type"] == type) return component["fields"];
    }
    static const Json none;
    return none;
}

TEST(HealthBarScenarioTest, EveryHitUnitOnTheFieldShowsTheHealthItHasLeft) {
    int hitUnitsSeen = 0;
    for (const int frames : {1000, 1400, 1800}) {
        SCOPED_TRACE(frames);
        const td::test::TempDir dir;
        const td::test::BinaryResult run = td::test::RunBinary(
            {"--headless", "--scene", "Scenes/Test/TurretYard", "--frames", std::to_string(frames), "--seed",
             "3", "--dump", dir.File("dump.json"), "--data-dir", dir.File("data")});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const Json dump = td::test::ReadJson(dir.File("dump.json"));
        // Units are the director's children, each followed in the dump by its own children.
        const Json* unit = nullptr;
        for (const Json& entity : dump["entities"]) {
            const std::string path = entity["path"];
            if (path.rfind("EnemyWaveMaker/", 0) == 0 && path.find('/', 15) == std::string::npos)
                unit = &entity;
            if (!unit || !(*unit)["active"].get<bool>() ||
                path != std::string((*unit)["path"]) + "/HealthBar")
                continue;
            const Json& walker = Fields(*unit, "ZombieMovementBehavior");
            const float left = walker["health"].get<float>() / walker["originHealth"].get<float>();
            const bool hit = left < 1;
            EXPECT_EQ(entity["activeInHierarchy"].get<bool>(), hit) << path;
            if (!hit) continue;
            ++hitUnitsSeen;
            EXPECT_NEAR(Fields(entity, "EnemyHealthBar")["fraction"].get<float>(), left, 1e-5f) << path;
            EXPECT_GT(entity["position"][1].get<float>(), (*unit)["position"][1].get<float>())
                << "above the unit";
        }
    }
    EXPECT_GE(hitUnitsSeen, 2) << "the turrets were hitting units";
}

}  // namespace
}  // namespace game::test
