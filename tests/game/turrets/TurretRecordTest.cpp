// What each turret has done, for the level report: the units it killed and the health it took,
// its missiles' hits included, counted hit by hit.

#include "game/turrets/TurretTest.h"

#include <string>

namespace game::test {
namespace {

class TurretRecordTest : public TurretTest {};

TEST_F(TurretRecordTest, EachKindCountsItsKillsAndTheHealthItTook) {
    for (const std::string kind : {"MachineGun", "Laser", "MissileLauncher"}) {
        SCOPED_TRACE(kind);
        AddGameMode();
        TurretBase* turret = AddBuilt(kind, {0, 0, 0});
        constexpr float kHealth = 150;
        td::Entity* first = AddUnit({1, 0, 0}, kHealth);
        ASSERT_TRUE(FramesUntil([&] { return !first->activeSelf(); }, 1200)) << "the first unit lives";
        EXPECT_EQ(turret->Kills(), 1);
        EXPECT_FLOAT_EQ(turret->DamageDealt(), kHealth) << "the killing hit counts the health that was left";

        td::Entity* second = AddUnit({1, 0, 0}, 100000);
        ASSERT_TRUE(FramesUntil([&] { return Health(second) < 100000; }, 1200));
        Frames(30);
        EXPECT_EQ(turret->Kills(), 1);
        EXPECT_FLOAT_EQ(turret->DamageDealt(), kHealth + (100000 - Health(second)));
        world().Destroy(&turret->entity());
        world().Destroy(second);
        Frames(1);
    }
}

}  // namespace
}  // namespace game::test
