/*
 * Follows missiles from launch to hit, explosion or timeout and back to their sockets. AddLauncher
 * builds a launcher with a chosen interval and number of missiles, WatchLaunches records launches
 * and hits frame by frame, and Docked and Explosions show how a flight ended. The launcher uses
 * the same missile objects again and again, so a test must read a missile's position in flight
 * before the frame that docks it.
 */
#include "game/turrets/TurretTest.h"

#include "turrets/MissileLauncherTurret.h"
#include "turrets/MissileScript.h"

#include "platform/core/Debug.h"
#include "platform/physics/CircleCollider2D.h"

#include <vector>

namespace game::test {
namespace {

class MissileLauncherTest : public TurretTest {
  protected:
    // A built launcher at the origin that may fire every `interval` seconds.
    MissileLauncherTurret* AddLauncher(float interval, int missiles = 2) {
        auto* launcher = AddPreview<MissileLauncherTurret>("MissileLauncher", {0, 0});
        // Interval and missile count are changed while the launcher is still a preview, before its
        // first frame, so it starts up and is placed with these values. Resizing to 1 keeps only
        // missile 0.
        launcher->rateOfFire = interval;
        launcher->missileScripts.resize(static_cast<size_t>(missiles));
        Frames(1);
        GameEventSystem::BroadcastPlaceTurrets();
        return launcher;
    }
    static MissileScript* Missile(MissileLauncherTurret* launcher, int index) {
        return launcher->missileScripts[static_cast<size_t>(index)].Get();
    }
    static bool Docked(const MissileScript* missile) {
        const td::Entity* socket = missile->Socket();
        // Being down is not enough: the missile must also be a child of its socket again and have
        // moved back to it, not merely lie where it exploded.
        return !missile->Alive() && missile->entity().parent() == socket &&
               td::Vector3::Distance(missile->entity().position(), socket->position()) < 1e-4f;
    }
    std::vector<td::Vector3> Explosions() {
        std::vector<td::Vector3> where;
        for (const auto& entity : world().entities()) {
            // Explosions about to be removed are skipped. The result follows the world's order,
            // which callers rely on when they index it.
            if (entity->name() == "Explosion" && !entity->destroyRequested())
                where.push_back(entity->position());
        }
        return where;
    }

    struct Launch {
        int missile;
        float at;
    };
    // Plays frames and notes every launch (a missile's flight start time changing).
    std::vector<Launch> WatchLaunches(MissileLauncherTurret* launcher, int frames, td::Entity* unit,
                                      std::vector<float>* hitTimes) {
        std::vector<Launch> launches;
        // Zero stands for a missile that is not flying, so its next flight counts as new.
        std::vector<float> flightStarts(launcher->missileScripts.size(), 0);
        float health = Health(unit);
        for (int frame = 0; frame < frames; ++frame) {
            Frames(1);
            for (size_t i = 0; i < flightStarts.size(); ++i) {
                const MissileScript* missile = launcher->missileScripts[i].Get();
                // TimeSinceAlive holds the game time at which the flight began, not its duration,
                // so it stays the same during a flight. A missile that docks and starts again
                // between two looks is still noticed, because the start time differs.
                if (missile->Alive() && missile->TimeSinceAlive() != flightStarts[i]) {
                    launches.push_back({static_cast<int>(i), Now()});
                }
                flightStarts[i] = missile->Alive() ? missile->TimeSinceAlive() : 0;
            }
            // Callers that need only the launches pass null. One hit is noted per frame, however
            // much health was lost in it.
            if (hitTimes && Health(unit) < health) hitTimes->push_back(Now());
            health = Health(unit);
        }
        return launches;
    }
};

TEST_F(MissileLauncherTest, MissilesTakeTurnsAndALaunchWaitsForTheNextMissileToDock) {
    td::Entity* unit = AddUnit({2.8f, 0});
    auto* launcher = AddLauncher(0.1f);
    ASSERT_TRUE(FramesUntil([&] { return launcher->TargetEnemy() != nullptr; }, 3));
    std::vector<float> hits;
    const std::vector<Launch> launches = WatchLaunches(launcher, 90, unit, &hits);
    // These counts guard the indexing below, up to launch 3 and hit 1.
    ASSERT_GE(launches.size(), 4u);
    ASSERT_GE(hits.size(), 2u);
    std::vector<int> order;
    for (const Launch& launch : launches) order.push_back(launch.missile);
    // Only the first four are compared, as the 90 frames may hold more launches.
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 4), (std::vector<int>{0, 1, 0, 1}));
    EXPECT_NEAR(launches[1].at - launches[0].at, 0.1f, kFrame + 1e-4f) << "missile 1 goes one interval later";
    // Missile 0 flies again only once it is back from its hit, long after the interval.
    EXPECT_GE(launches[2].at, hits[0]);
    EXPECT_LE(launches[2].at - hits[0], kFrame + 1e-4f);
    EXPECT_GE(launches[3].at, hits[1]);
    // Holds only if no two missiles land in the same frame, since those would be counted as one
    // hit.
    EXPECT_FLOAT_EQ(Health(unit), 1000 - launcher->damage * static_cast<float>(hits.size()));
}

TEST_F(MissileLauncherTest, ALauncherWithOneMissileFiresItOnce) {
    td::Entity* unit = AddUnit({2, 0});
    auto* launcher = AddLauncher(0.1f, 1);
    // With an interval of 0.1 s these frames offer many chances for a second launch. The missile
    // is docked at the end, so the launcher does not hold back for want of one.
    const std::vector<Launch> launches = WatchLaunches(launcher, 300, unit, nullptr);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_TRUE(Docked(Missile(launcher, 0)));
    EXPECT_EQ(launcher->TargetEnemy(), Hitbox(unit)) << "it holds its fire, not its target";
    EXPECT_FLOAT_EQ(Health(unit), 1000 - launcher->damage);
}

TEST_F(MissileLauncherTest, MissilesWhoseTargetDiesExplodeWhereTheyAreWithoutDamage) {
    td::Entity* unit = AddUnit({2.8f, 0});
    auto* launcher = AddLauncher(0.1f);
    ASSERT_TRUE(FramesUntil([&] { return Missile(launcher, 1)->Alive(); }, 30));
    Frames(2);
    // Missile 0 left first and so would be the first to land; it must still be flying for both to
    // lose their target in the air.
    ASSERT_TRUE(Missile(launcher, 0)->Alive());
    // Copied before the kill, because docking moves the missiles back to their sockets.
    const std::vector<td::Vector3> inFlight = {Missile(launcher, 0)->entity().position(),
                                               Missile(launcher, 1)->entity().position()};
    const float health = Health(unit);
    Kill(unit);
    Frames(1);
    EXPECT_TRUE(Docked(Missile(launcher, 0)));
    EXPECT_TRUE(Docked(Missile(launcher, 1)));
    const std::vector<td::Vector3> explosions = Explosions();
    ASSERT_EQ(explosions.size(), 2u);
    // Pairs the explosions with the missiles by index, which expects missile 0 to have exploded
    // first.
    for (size_t i = 0; i < 2; ++i) EXPECT_LT(td::Vector3::Distance(explosions[i], inFlight[i]), 1e-4f) << i;
    EXPECT_FLOAT_EQ(Health(unit), health);
}

TEST_F(MissileLauncherTest, AMissileWhoseTargetWasKilledAndRespawnedInOneFrameExplodesWhereItIs) {
    td::Entity* unit = AddUnit({2.8f, 0});
    auto* launcher = AddLauncher(0.1f);
    ASSERT_TRUE(FramesUntil([&] { return Missile(launcher, 0)->Alive(); }, 30));
    const td::Vector3 inFlight = Missile(launcher, 0)->entity().position();

    // The same entity comes back at the new place, so a missile that looked only at the entity
    // would still find a target there.
    KillAndRespawn(unit, {9, 7, 0});
    Frames(1);
    EXPECT_TRUE(Docked(Missile(launcher, 0))) << "it does not chase the new unit to the spawn point";
    const std::vector<td::Vector3> explosions = Explosions();
    ASSERT_EQ(explosions.size(), 1u);
    // Looser than elsewhere, leaving room for some flight within the frame, yet tiny against the
    // more than nine units to the spawn point.
    EXPECT_LT(td::Vector3::Distance(explosions[0], inFlight), 0.2f);
    EXPECT_EQ(launcher->TargetEnemy(), nullptr);
    // Time enough to show a late hit. Full health and missile 1 in its socket mean that nothing
    // reached the respawned unit.
    Frames(120);
    EXPECT_FLOAT_EQ(Health(unit), 1000);
    EXPECT_TRUE(Docked(Missile(launcher, 1)));
}

TEST_F(MissileLauncherTest, AMissileHitsTheFirstEnemyColliderItMeets) {
    td::Entity* target = AddUnit({2.8f, 0});
    auto* launcher = AddLauncher(0.1f);
    ASSERT_TRUE(FramesUntil([&] { return launcher->TargetEnemy() != nullptr; }, 3));
    // Added only after the launcher has chosen its target, and placed halfway along the line of
    // flight, so the missile aims at one unit and meets another.
    td::Entity* blocker = AddUnit({1.4f, 0});
    MissileScript* missile = Missile(launcher, 0);
    ASSERT_TRUE(FramesUntil([&] { return missile->Alive(); }, 20));
    ASSERT_TRUE(FramesUntil([&] { return !missile->Alive(); }, 60));
    EXPECT_FLOAT_EQ(Health(blocker), 1000 - launcher->damage);
    EXPECT_FLOAT_EQ(Health(target), 1000);
    const std::vector<td::Vector3> explosions = Explosions();
    ASSERT_FALSE(explosions.empty());
    // The explosion is placed at the centre of the collider that was hit, not where the missile
    // touched it.
    EXPECT_LT(td::Vector3::Distance(explosions[0], Hitbox(blocker)->position()), 1e-4f);
    EXPECT_TRUE(Docked(missile));
}

TEST_F(MissileLauncherTest, AMissileOnATargetNotTaggedEnemyStaysOnItAndDocksAfterTenSeconds) {
    td::Entity* holder = world().CreateEntity("Decoy holder");
    td::Entity* decoy = world().CreateEntity("Decoy", holder);
    // The launcher is told to look for this tag and so locks on, but the missile explodes only on
    // the enemy tag. It therefore reaches the decoy and stays with it.
    decoy->SetTag("Decoy");
    decoy->SetPosition({2, 0});
    decoy->AddComponent<td::CircleCollider2D>()->radius = 0.3f;
    auto* launcher = AddPreview<MissileLauncherTurret>("MissileLauncher", {0, 0});
    launcher->targetTag = "Decoy";
    launcher->rateOfFire = 0.1f;
    Frames(1);
    GameEventSystem::BroadcastPlaceTurrets();
    MissileScript* missile = Missile(launcher, 0);
    ASSERT_TRUE(FramesUntil([&] { return missile->Alive(); }, 20));
    const float launchedAt = missile->TimeSinceAlive();

    td::LogCapture log;
    // Stops just short of the ten seconds, so the missile can be seen still alive and sitting on
    // the decoy before the limit ends its flight.
    ASSERT_TRUE(FramesUntil([&] { return Now() - launchedAt >= 9.9f; }, 700));
    EXPECT_TRUE(missile->Alive());
    EXPECT_LT(td::Vector3::Distance(missile->entity().position(), decoy->position()), 1e-4f) << "caught up";
    EXPECT_TRUE(Explosions().empty());

    ASSERT_TRUE(FramesUntil([&] { return !missile->Alive(); }, 20));
    // The limit may be noticed up to one frame late but not early, apart from rounding.
    EXPECT_GE(Now() - launchedAt, 10.0f - 1e-4f);
    EXPECT_LE(Now() - launchedAt, 10.0f + kFrame + 1e-4f);
    // A count of exactly one shows that the message is logged once per flight and not on every
    // frame.
    EXPECT_EQ(log.Count(td::LogLevel::Info,
                        "This missile [Missile 0] has been alive for 10 seconds. Is something wrong? "
                        "\nDeactivating automatically..."),
              1);
    EXPECT_TRUE(Docked(missile));
}

}  // namespace
}  // namespace game::test
