/*
 * Checks how turrets go from preview to built, find and lose targets, freeze and resume, take
 * power-ups and choose among several units. Targets arrive through the physics' overlap reports,
 * so the tests place or move a unit and then allow a few frames, or one bare physics step, before
 * they look at TargetEnemy. Building, cancelling, pausing and ending a match are broadcasts that
 * reach all turrets in the world, so the order of broadcasts and the turrets left over from an
 * earlier loop pass matter. Damage is read from the health of units that cannot walk, except in
 * the pool test, where a real walker is used.
 */
#include "game/enemies/LevelScene.h"
#include "game/turrets/TurretTest.h"

#include "enemies/EnemyManagerScript.h"

#include "turrets/LaserTurret.h"
#include "turrets/MachineGunTurret.h"
#include "turrets/MissileLauncherTurret.h"

#include "powerups/PowerUpsController.h"

#include "platform/audio/AudioSource.h"
#include "platform/content/EntityBuilder.h"
#include "platform/physics/Physics2D.h"

#include <nlohmann/json.hpp>

namespace game::test {
namespace {

using State = TurretBase::State;

class TurretBaseTest : public TurretTest {};

TEST_F(TurretBaseTest, APreviewNeitherTargetsNorTurnsNorFiresUntilItIsBuilt) {
    td::Entity* unit = AddUnit({1.5f, 1.2f});
    auto* gun = AddPreview<MachineGunTurret>("MachineGun", {0, 0});
    // Long enough for a built gun to acquire, turn and fire several times, so the unchanged values
    // below are not just a matter of too little time.
    Frames(60);
    EXPECT_EQ(gun->CurrentState(), State::Placed);
    EXPECT_EQ(gun->TargetEnemy(), nullptr);
    EXPECT_FLOAT_EQ(Head(gun)->rotation(), 0);
    EXPECT_FLOAT_EQ(Health(unit), 1000);
    EXPECT_TRUE(RangeIndicator(gun)->activeSelf());

    GameEventSystem::BroadcastPlaceTurrets();
    EXPECT_EQ(gun->CurrentState(), State::Active);
    EXPECT_FALSE(RangeIndicator(gun)->activeSelf());
    ASSERT_TRUE(FramesUntil([&] { return gun->TargetEnemy() != nullptr; }, 3)) << "the next overlap report";
    EXPECT_EQ(gun->TargetEnemy(), Hitbox(unit));
    Frames(30);
    EXPECT_LT(Health(unit), 1000);
    // Negative rotation is clockwise. The bound leaves room for a head that is still turning after
    // 30 frames.
    EXPECT_LT(Head(gun)->rotation(), -20) << "the head turned right, towards the unit";
}

TEST_F(TurretBaseTest, TheFirstShotComesOneIntervalAfterTheAcquisition) {
    td::Entity* unit = AddUnit({10, 10});
    auto* gun = AddBuilt<MachineGunTurret>("MachineGun", {0, 0});
    // The unit waits far outside the range while the gun settles, so the moment it is moved in is
    // the moment from which acquisition can happen.
    Frames(5);
    MoveUnit(unit, {1, 1});
    ASSERT_TRUE(FramesUntil([&] { return gun->TargetEnemy() != nullptr; }, 3));
    const float acquiredAt = Now();
    EXPECT_FLOAT_EQ(Health(unit), 1000) << "no shot in the frame of the acquisition";
    ASSERT_TRUE(FramesUntil([&] { return Health(unit) < 1000; }, 60));
    // FramesUntil looks between frames, so both moments are known to the frame; hence a tolerance
    // of one frame plus a little float error.
    EXPECT_NEAR(Now() - acquiredAt, gun->rateOfFire, kFrame + 1e-4f);
}

TEST_F(TurretBaseTest, TheFirstAcquiredTargetStaysUntilItLeavesTheRange) {
    // About 1.87 from the gun's centre, against 0.58 for the unit added later: being closer must
    // not win the target over.
    td::Entity* far = AddUnit({1.8f, 0.5f});
    auto* gun = AddBuilt<MachineGunTurret>("MachineGun", {0, 0});
    ASSERT_TRUE(FramesUntil([&] { return gun->TargetEnemy() != nullptr; }, 3));
    td::Entity* near = AddUnit({0.3f, 0.5f});
    Frames(60);
    EXPECT_EQ(gun->TargetEnemy(), Hitbox(far));
    EXPECT_FLOAT_EQ(Health(near), 1000);
    EXPECT_LT(Health(far), 1000);

    MoveUnit(far, {10, 10});
    ASSERT_TRUE(FramesUntil([&] { return gun->TargetEnemy() == Hitbox(near); }, 4));
}

TEST_F(TurretBaseTest, ATargetKilledElsewhereIsDroppedOnTheNextFrameAndTheNextUnitTaken) {
    td::Entity* first = AddUnit({1, 0.5f});
    auto* gun = AddBuilt<MachineGunTurret>("MachineGun", {0, 0});
    ASSERT_TRUE(FramesUntil([&] { return gun->TargetEnemy() != nullptr; }, 3));
    td::Entity* second = AddUnit({-1, 0.5f});
    // Gives the second unit time to be reported in range, so that the gun has had the chance to
    // switch and did not.
    Frames(2);
    ASSERT_EQ(gun->TargetEnemy(), Hitbox(first));

    Kill(first);
    // The turret gives up a dead target in its own frame, and takes the next one from a later
    // overlap report; the two are therefore checked one after the other.
    Frames(1);
    EXPECT_EQ(gun->TargetEnemy(), nullptr);
    ASSERT_TRUE(FramesUntil([&] { return gun->TargetEnemy() == Hitbox(second); }, 3));
    ASSERT_TRUE(FramesUntil([&] { return Health(second) < 1000; }, 20));
}

// A target that is gone without an end report (its unit destroyed outright) leaves the turret
// free: the next report of a unit in range, at the very next physics step, makes it the target.
TEST_F(TurretBaseTest, ATargetGoneWithoutAnEndReportIsReplacedAtTheVeryNextStep) {
    for (const char* kind : {"MachineGun", "Laser", "MissileLauncher"}) {
        SCOPED_TRACE(kind);
        td::Entity* first = AddUnit({1, 0.5f});
        auto* turret = AddBuilt(kind, {0, 0});
        ASSERT_TRUE(FramesUntil([&] { return turret->TargetEnemy() != nullptr; }, 3));
        td::Entity* second = AddUnit({-1, 0.5f});
        // The second unit is in range and reported before the first goes, so it has no fresh entry
        // to announce it afterwards: the turret must take it from a report of a lasting overlap.
        Frames(3);
        ASSERT_EQ(turret->TargetEnemy(), Hitbox(first));

        world().DestroyImmediate(first);
        // No frame has run since the destruction: the turret's reference to its target has to read
        // as null by itself.
        EXPECT_EQ(turret->TargetEnemy(), nullptr);
        // One physics step without a frame around it, so the new target can come from the overlap
        // report alone and not from the turret's own per-frame work.
        engine().physics().RunStep();
        EXPECT_EQ(turret->TargetEnemy(), Hitbox(second));
        // The turret goes first and the second unit after it, so that the next kind starts with no
        // old turret shooting at its units.
        world().DestroyImmediate(&turret->entity());
        world().DestroyImmediate(second);
        Frames(1);
    }
}

TEST_F(TurretBaseTest, AUnitKilledAndRespawnedInOneFrameIsDroppedAndMustEnterTheRangeAgain) {
    for (const char* kind : {"MachineGun", "Laser"}) {
        SCOPED_TRACE(kind);
        td::Entity* unit = AddUnit({1, 0.5f});
        auto* turret = AddBuilt(kind, {0, 0});
        ASSERT_TRUE(FramesUntil([&] { return turret->TargetEnemy() != nullptr; }, 3));
        // The turret is already firing when the unit dies, so a stale target would be shot at
        // again within the 60 frames below.
        ASSERT_TRUE(FramesUntil([&] { return Health(unit) < 1000; }, 60));

        const td::Vector3 spawnPoint{8, 6, 0};
        // By the turret's next frame the same entity is active and at full health again, so
        // neither its activity nor its health tells that it died. It stands at (8, 6), 10 units
        // away.
        KillAndRespawn(unit, spawnPoint);
        Frames(1);
        EXPECT_EQ(turret->TargetEnemy(), nullptr) << "the respawned unit is far out of range";
        Frames(60);
        EXPECT_EQ(turret->TargetEnemy(), nullptr);
        // KillAndRespawn put the health back to its original 1000, so a single hit since then
        // would show.
        EXPECT_FLOAT_EQ(Health(unit), 1000) << "no shot across the map";

        MoveUnit(unit, {1, 0.5f});
        ASSERT_TRUE(FramesUntil([&] { return turret->TargetEnemy() == Hitbox(unit); }, 4))
            << "back in range, it is a target again";
        world().Destroy(&turret->entity());
        world().Destroy(unit);
        Frames(1);
    }
}

// The same through a real pool of one unit: the unit walks into a machine gun's range, is killed
// by the player's other turret, and the pool sends it out again in the same frame, as the wave
// director does with its next spawn.
TEST_F(TurretBaseTest, APoolOfOneUnitKilledAndRespawnedInOneFrameIsNotShotAtTheSpawnPoint) {
    // The scene comes without a wave director, so the test itself takes the unit from the pool and
    // starts it, and nothing else competes for the only one.
    td::EntityBuilder(engine().world())
        .BuildScene(
            nlohmann::json::parse(LevelScene({.pathLength = 20, .amountEnemies = 1, .withDirector = false})),
            "pool of one", world().activeScene());
    auto* pool = world().FindByPath("Director")->GetComponent<EnemyManagerScript>();
    td::Entity* unit = pool->GetEnemy(EnemyType::EnemyType04);  // the tank: slow and tough
    ASSERT_NE(unit, nullptr);
    unit->SetActive(true);
    auto* walker = unit->GetComponent<ZombieMovementBehavior>();
    walker->Reset();
    auto* gun = AddBuilt<MachineGunTurret>("MachineGun", {8, -1.2f});
    // This unit really walks, so it needs up to 1200 frames to reach the gun instead of the few
    // that a placed unit takes.
    ASSERT_TRUE(FramesUntil([&] { return gun->TargetEnemy() != nullptr; }, 60 * 20));

    walker->TakeDamage(1e9f);  // killed elsewhere
    // Killing returns the unit to the pool within TakeDamage: with a single unit, getting the same
    // one back before any frame has run proves it.
    ASSERT_EQ(pool->GetEnemy(EnemyType::EnemyType04), unit) << "the only unit is back in the pool";
    unit->SetActive(true);
    walker->Reset();  // at the spawn point, 8 tiles from the gun
    Frames(1);
    EXPECT_EQ(gun->TargetEnemy(), nullptr);
    // Read after Reset, because the health of a pooled unit comes from its template and is not the
    // 1000 of AddUnit.
    const float health = walker->health;
    Frames(30);
    EXPECT_FLOAT_EQ(walker->health, health) << "no shot across the map";
    ASSERT_TRUE(FramesUntil([&] { return gun->TargetEnemy() != nullptr; }, 60 * 20))
        << "it is taken again once it walks into range";
}

TEST_F(TurretBaseTest, CancelRemovesOnlyPreviewsAndBuildingSpawnsOneEffectPerPreview) {
    auto* built = AddBuilt<MachineGunTurret>("MachineGun", {0, 0});
    // A Ref turns false once its entity is destroyed, which lets the test ask about a turret that
    // a cancel may have removed.
    const td::Ref<td::Entity> builtEntity = &built->entity();
    ASSERT_EQ(CountEntitiesNamed("TurretPlacingParticles"), 1);
    Frames(60);  // the first effect has gone
    // The count must be back at zero, or the effect of this first turret would be mixed up with
    // the two counted below.
    ASSERT_EQ(CountEntitiesNamed("TurretPlacingParticles"), 0);

    const td::Ref<td::Entity> cancelled = &AddPreview("Laser", {3, 0})->entity();
    Frames(1);
    GameEventSystem::BroadcastCancelTurrets();
    // The cancelled preview is removed in the course of a frame, not inside the broadcast.
    Frames(1);
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(builtEntity);

    auto* first = AddPreview("Laser", {3, 0});
    auto* second = AddPreview("MissileLauncher", {5, 2});
    Frames(1);
    GameEventSystem::BroadcastPlaceTurrets();
    EXPECT_EQ(CountEntitiesNamed("TurretPlacingParticles"), 2) << "none for the turret built before";
    std::vector<td::Vector3> effects;
    // The effects are gathered in the world's entity order, and the checks below expect it to
    // match the order in which the previews were added.
    for (const auto& entity : world().entities()) {
        if (entity->name() == "TurretPlacingParticles") effects.push_back(entity->position());
    }
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0], first->entity().position() + TurretBase::kPlacementEffectOffset);
    EXPECT_EQ(effects[1], second->entity().position() + TurretBase::kPlacementEffectOffset);
    EXPECT_EQ(first->CurrentState(), State::Active);
    EXPECT_EQ(second->CurrentState(), State::Active);

    GameEventSystem::BroadcastCancelTurrets();
    Frames(1);
    EXPECT_TRUE(builtEntity);
    EXPECT_EQ(first->CurrentState(), State::Active) << "built turrets survive a cancel";
}

// A laser's hum plays while it holds a target; freezing stops it and remembers whether it played.
TEST_F(TurretBaseTest, UnpausingResumesTheSoundOnlyIfItWasPlayingWhenTheFreezeBegan) {
    // The freezes are broadcast one after the other with no frame between them;
    // playingAfterUnpause is what a single unpause must then lead to.
    struct Case {
        const char* name;
        bool withTarget;
        std::vector<void (*)()> freezes;
        bool playingAfterUnpause;
    };
    // In the third case the game over arrives when the pause has already silenced the hum, so it
    // remembers "not playing" over the pause's "playing", and the unpause leaves the laser silent
    // although it had a target.
    const std::vector<Case> cases = {
        {"pause while humming", true, {&GameEventSystem::BroadcastPauseGame}, true},
        {"pause while silent", false, {&GameEventSystem::BroadcastPauseGame}, false},
        {"pause then game over",
         true,
         {&GameEventSystem::BroadcastPauseGame, &GameEventSystem::BroadcastGameOver},
         false},
        {"won while humming", true, {&GameEventSystem::BroadcastYouWin}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* laser = AddBuilt<LaserTurret>("Laser", {0, 0});
        td::Entity* unit = c.withTarget ? AddUnit({1, 0.5f}) : nullptr;
        Frames(5);
        td::AudioSource* hum = laser->GetComponent<td::AudioSource>();
        ASSERT_EQ(hum->isPlaying(), c.withTarget);
        for (auto* freeze : c.freezes) freeze();
        EXPECT_FALSE(hum->isPlaying());
        // The laser has been burning the unit for some of the five frames, so the comparison
        // starts from the health at the freeze and not from 1000.
        const float healthWhenFrozen = unit ? Health(unit) : 0;
        Frames(30);
        if (unit) {
            EXPECT_FLOAT_EQ(Health(unit), healthWhenFrozen) << "a frozen turret does not fire";
        }
        GameEventSystem::BroadcastUnPauseGame();
        // Checked before another frame runs, so the answer is that of the unpause alone and not of
        // the laser's own frame.
        EXPECT_EQ(hum->isPlaying(), c.playingAfterUnpause);
        td::Engine::Get().world().Destroy(&laser->entity());
        if (unit) td::Engine::Get().world().Destroy(unit);
        Frames(1);
    }
}

TEST_F(TurretBaseTest, AFrozenTurretStillAcquiresButFiresOnlyAfterItResumes) {
    auto* gun = AddBuilt<MachineGunTurret>("MachineGun", {0, 0});
    Frames(2);
    // The freeze holds back the firing but not the overlap reports, so a unit added now still
    // becomes the target.
    GameEventSystem::BroadcastPauseGame();
    td::Entity* unit = AddUnit({1, 0.5f});
    Frames(30);
    EXPECT_EQ(gun->TargetEnemy(), Hitbox(unit));
    EXPECT_FLOAT_EQ(Health(unit), 1000);
    GameEventSystem::BroadcastUnPauseGame();
    // Two frames are less than the wait of a newly acquired target; they suffice because the clock
    // of the interval ran on through the 30 frozen frames.
    Frames(2);
    EXPECT_LT(Health(unit), 1000) << "the interval ran out while frozen";
}

TEST_F(TurretBaseTest, ThePowerUpMultiplierIsTakenOnceWhenTheTurretIsCreated) {
    PowerUpsController powerUps(true);
    UsePowerUpsForTesting(&powerUps);
    auto* before = AddPreview("MachineGun", {0, 0});
    // Lets this turret initialise, and so fix its damage, before the power-up exists.
    Frames(1);
    powerUps.ActivatePowerUp(PUType::MachineGunDamage);
    powerUps.ActivatePowerUp(PUType::MissileLauncherDamage);
    // Read from the machine gun's power-up but used for the launcher as well, so the test relies
    // on both having the same multiplier.
    const float multiplier = powerUps.IsPowerUpActive(PUType::MachineGunDamage)->Multiplier();
    ASSERT_NE(multiplier, 1.0f);

    auto* during = AddPreview("MachineGun", {3, 0});
    auto* untyped = AddPreview<MachineGunTurret>("MachineGun", {6, 0});
    // Set between creation and the first frame: the multiplier is looked up by type when the
    // turret initialises, so after Frames(1) this would change nothing.
    untyped->type = PUType::None;
    auto* launcher = AddPreview<MissileLauncherTurret>("MissileLauncher", {0, 4});
    Frames(1);
    powerUps.DeactivatePowerUp(PUType::MachineGunDamage);
    Frames(1);

    EXPECT_FLOAT_EQ(before->damage, 20) << "created before the activation";
    EXPECT_FLOAT_EQ(during->damage, 20 * multiplier) << "kept after the power-up ended";
    EXPECT_FLOAT_EQ(untyped->damage, 20) << "a turret of type None takes no power-up";
    EXPECT_FLOAT_EQ(launcher->damage, 120 * multiplier);

    // The launcher's missiles carry the multiplied damage.
    GameEventSystem::BroadcastPlaceTurrets();
    // 2.5 units from the launcher's centre but more than 4.5 from the three guns, which were built
    // by the same broadcast.
    AddUnit({2.5f, 4.5f});
    // The index turns 0 when the first missile is launched, so missileScripts[0] is the one that
    // has been given its damage.
    ASSERT_TRUE(FramesUntil([&] { return launcher->PreviousMissileIndex() == 0; }, 200));
    EXPECT_FLOAT_EQ(launcher->missileScripts[0]->Damage(), 120 * multiplier);
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// Five units in a machine gun's range, each best by one measure: the one that came first, the one
// furthest along the road, the one least far along, the strongest and the closest.
class TargetPriorityTest : public TurretTest {
  protected:
    // hitbox is where the unit can be hit, roadLeft how far it still has to go, health what it
    // starts with.
    struct Placed {
        td::Vector3 hitbox;
        float roadLeft;
        float health;
    };
    td::Entity* AddWalker(const Placed& placed) {
        td::Entity* unit = AddUnit(placed.hitbox, placed.health);
        auto* behaviour = unit->GetComponent<ZombieMovementBehavior>();
        // The units do not walk, so their progress is faked: a single next waypoint roadLeft to
        // the right makes that the distance remaining.
        behaviour->currentTarget = unit->position() + td::Vector3{placed.roadLeft, 0, 0};
        return unit;
    }
};

TEST_F(TargetPriorityTest, EachPriorityShootsTheUnitBestByItsMeasure) {
    struct Case {
        TargetPriority priority;
        int expected;  // index into the units below
    };
    // With the units below, First takes the least road left (1), Last the most (9), Strongest 900
    // health, and Closest the unit at a distance of 0.54; Hold keeps the one that was alone at
    // first, which is best by none of these.
    const Case cases[] = {{TargetPriority::Hold, 0},
                          {TargetPriority::First, 1},
                          {TargetPriority::Last, 2},
                          {TargetPriority::Strongest, 3},
                          {TargetPriority::Closest, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(TargetPriorityName(c.priority));
        auto* gun = AddBuilt<MachineGunTurret>("MachineGun", {0, 0});
        gun->SetPriority(c.priority);
        std::vector<td::Entity*> units{AddWalker({{1.5f, 0.5f, 0}, 5, 500})};
        // The first unit has to be the target before the others exist, or Hold would have no
        // defined first one.
        ASSERT_TRUE(FramesUntil([&] { return gun->TargetEnemy() != nullptr; }, 3));
        units.push_back(AddWalker({{-1.7f, 0.6f, 0}, 1, 300}));
        units.push_back(AddWalker({{0.4f, 1.6f, 0}, 9, 400}));
        units.push_back(AddWalker({{0.6f, -1.7f, 0}, 6, 900}));
        units.push_back(AddWalker({{0.5f, 0.2f, 0}, 7, 200}));
        // The few shots fired by now take 20 health each at most, too little to change who is
        // strongest, 900 against 500.
        Frames(3);
        EXPECT_EQ(gun->TargetEnemy(), Hitbox(units[static_cast<size_t>(c.expected)]));

        // The best unit gone (no end report for a unit that died), the next best is taken.
        Kill(units[static_cast<size_t>(c.expected)]);
        Frames(1);
        EXPECT_TRUE(FramesUntil([&] { return gun->TargetEnemy() != nullptr; }, 4));
        // Asks only that the dead unit is not taken again; which of the remaining four follows is
        // left open.
        EXPECT_NE(gun->TargetEnemy(), Hitbox(units[static_cast<size_t>(c.expected)]));
        td::Engine::Get().world().Destroy(&gun->entity());
        for (td::Entity* unit : units) td::Engine::Get().world().Destroy(unit);
        Frames(1);
    }
}

// The turret looks again every frame: a unit that overtakes the target becomes the target, and a
// unit that leaves the range is forgotten.
TEST_F(TargetPriorityTest, FirstFollowsTheUnitThatLeadsAndForgetsThoseThatLeave) {
    auto* gun = AddBuilt<MachineGunTurret>("MachineGun", {0, 0});
    gun->SetPriority(TargetPriority::First);
    td::Entity* behind = AddWalker({{1.0f, 0.5f, 0}, 4, 500});
    td::Entity* ahead = AddWalker({{-1.0f, 0.5f, 0}, 2, 500});
    Frames(3);
    ASSERT_EQ(gun->TargetEnemy(), Hitbox(ahead));
    // Brings the road left from 4 down to 1, below the other unit's 2, without moving the unit; no
    // new overlap is involved, so one frame is enough.
    behind->GetComponent<ZombieMovementBehavior>()->currentTarget = behind->position() + td::Vector3{1, 0, 0};
    Frames(1);
    EXPECT_EQ(gun->TargetEnemy(), Hitbox(behind)) << "it overtook";
    MoveUnit(behind, {20, 20});
    // The waypoint moves along, leaving no road at all. With the old waypoint the unit would be
    // far behind, and the other would win even if the turret had not forgotten this one.
    behind->GetComponent<ZombieMovementBehavior>()->currentTarget = behind->position();
    Frames(3);
    EXPECT_EQ(gun->TargetEnemy(), Hitbox(ahead)) << "out of range, however far along";
}

}  // namespace
}  // namespace game::test
