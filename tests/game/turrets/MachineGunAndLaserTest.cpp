/*
 * Checks how two turrets time their damage and show it: the machine gun lights its flashes in turn
 * before each shot, and the laser hits faster the longer it stays on one target. The tests step
 * single frames and detect a hit as a fall in the unit's health, so times are exact to about one
 * frame. LitFlash reads the gun's visible state, HitTimes turns health into a list of hit times,
 * and the laser's beam and sound are compared with its current target.
 */
#include "game/turrets/TurretTest.h"

#include "turrets/LaserTurret.h"
#include "turrets/MachineGunTurret.h"

#include "platform/audio/AudioSource.h"
#include "platform/render/LineRenderer.h"

#include <cmath>
#include <vector>

namespace game::test {
namespace {

class MachineGunAndLaserTest : public TurretTest {
  protected:
    // The index of the one lit flash, -1 for none, -2 for several.
    static int LitFlash(const MachineGunTurret* gun) {
        // Finds the flashes by position in the hierarchy, so the gun's prefab must keep their
        // holder as the first child of the head's first child.
        const td::Entity* holder = Head(gun)->GetChild(0)->GetChild(0);
        int lit = -1;
        for (int i = 0; i < holder->childCount(); ++i) {
            if (!holder->GetChild(i)->activeSelf()) continue;
            // A second lit flash turns the index into -2, and it stays -2 for further ones. With
            // flashes 1 and 3 lit, the value goes from -1 to 1 to -2.
            lit = lit == -1 ? i : -2;
        }
        return lit;
    }
    // Game times at which the unit lost health, over `frames` frames.
    std::vector<float> HitTimes(td::Entity* unit, int frames) {
        std::vector<float> times;
        float health = Health(unit);
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            // Two hits within one frame give a single entry, so intervals must be longer than a
            // frame to be told apart.
            if (Health(unit) < health) times.push_back(Now());
            health = Health(unit);
        }
        return times;
    }
};

TEST_F(MachineGunAndLaserTest, TheFlashesLightOneAfterTheOtherAndGoOutOnTheFrameOfEachShot) {
    // The large health keeps the plane alive through all the shots of the loop.
    td::Entity* plane = AddUnit({1, 0.5f}, 100000, "Prefabs/Enemies/Jet");
    auto* gun = AddBuilt<MachineGunTurret>("AntiAir", {0, 0});
    ASSERT_EQ(gun->NumberOfFires(), 4);
    ASSERT_EQ(LitFlash(gun), -1) << "all dark before the first target";

    std::vector<int> litOrder;
    float health = Health(plane);
    for (int frame = 0; frame < 80; ++frame) {
        Frames(1);
        const int lit = LitFlash(gun);
        if (Health(plane) < health) {
            EXPECT_EQ(lit, -1) << "the flash goes out on the frame of the shot";
        } else if (lit != -1 && (litOrder.empty() || litOrder.back() != lit)) {
            // Noted only when it differs from the last one noted, so a flash lit over several
            // frames counts once. Frames reading 0, 0, dark, 1 give 0, 1.
            litOrder.push_back(lit);
        }
        ASSERT_NE(lit, -2) << "one flash at a time";
        health = Health(plane);
    }
    // The eighth flash has not been noted after 80 frames; the fifth entry shows the turn going
    // from 3 back to 0.
    EXPECT_EQ(litOrder, (std::vector<int>{0, 1, 2, 3, 0, 1, 2}));

    MoveUnit(plane, {10, 10});
    Frames(3);
    EXPECT_EQ(LitFlash(gun), -1) << "every flash goes out when the target leaves";
}

TEST_F(MachineGunAndLaserTest, AGunWithoutFireAnimationTurnsButNeverDamages) {
    td::Entity* unit = AddUnit({1, 1.5f});
    auto* gun = AddPreview<MachineGunTurret>("MachineGun", {0, 0});
    // Set before the first frame and before the turret is placed, so the gun never runs with its
    // animation on.
    gun->hasFireAnimation = false;
    Frames(1);
    GameEventSystem::BroadcastPlaceTurrets();
    Frames(90);
    EXPECT_EQ(gun->TargetEnemy(), Hitbox(unit));
    EXPECT_EQ(gun->NumberOfFires(), 0);
    const td::Vector3 towardsUnit = Hitbox(unit)->position() - Head(gun)->position();
    // Rotation 0 faces up and grows anticlockwise, hence the swapped and negated arguments: a unit
    // straight to the left, at (-1, 0), gives atan2(1, 0), which is 90 degrees.
    EXPECT_NEAR(Head(gun)->rotation(), std::atan2(-towardsUnit.x, towardsUnit.y) * td::Mathf::Rad2Deg, 0.5f)
        << "facing the unit";
    EXPECT_FLOAT_EQ(Health(unit), 1000);
}

TEST_F(MachineGunAndLaserTest, TheLaserIntervalShrinksByAQuarterPerHitAndStartsAgainForEachNewTarget) {
    // Each gap is 0.75 of the one before, starting from 0.2. Together they take about 0.61 s,
    // which has to fit into the 40 frames watched below.
    const std::vector<float> expectedGaps = {0.2f, 0.15f, 0.1125f, 0.084375f, 0.06328125f};
    struct Case {
        const char* name;
        bool kill;  // the first target dies rather than leaving the range
    };
    for (const Case c : {Case{"target left", false}, Case{"target killed", true}}) {
        SCOPED_TRACE(c.name);
        td::Entity* first = AddUnit({1, 0.5f});
        auto* laser = AddBuilt<LaserTurret>("Laser", {0, 0});
        ASSERT_FLOAT_EQ(laser->OriginRateOfFire(), 0.2f);
        ASSERT_TRUE(FramesUntil([&] { return laser->TargetEnemy() != nullptr; }, 3));
        // The first gap runs from the frame in which the target was acquired, since the laser
        // waits a full interval before its first hit.
        float previous = Now();
        const std::vector<float> hits = HitTimes(first, 40);
        ASSERT_GE(hits.size(), expectedGaps.size());
        for (size_t i = 0; i < expectedGaps.size(); ++i) {
            EXPECT_NEAR(hits[i] - previous, expectedGaps[i], kFrame + 1e-4f) << "gap " << i;
            // Measuring from the hit as seen, not from the expected time, keeps rounding to frames
            // from adding up over the gaps.
            previous = hits[i];
        }

        if (c.kill) {
            Kill(first);
        } else {
            MoveUnit(first, {10, 10});
        }
        // Gives the laser time to notice the loss. The interval must be back at 0.2 before a new
        // target exists, not only when one is acquired.
        Frames(2);
        EXPECT_FLOAT_EQ(laser->rateOfFire, 0.2f);
        td::Entity* second = AddUnit({-1, 0.5f});
        ASSERT_TRUE(FramesUntil([&] { return laser->TargetEnemy() == Hitbox(second); }, 3));
        const float acquiredAt = Now();
        const std::vector<float> secondHits = HitTimes(second, 20);
        ASSERT_FALSE(secondHits.empty());
        EXPECT_NEAR(secondHits.front() - acquiredAt, 0.2f, kFrame + 1e-4f);

        // Both cases share one world, so a laser or unit left over would take part in the next
        // case.
        td::Engine::Get().world().Destroy(&laser->entity());
        td::Engine::Get().world().Destroy(first);
        td::Engine::Get().world().Destroy(second);
        Frames(1);
    }
}

TEST_F(MachineGunAndLaserTest, TheBeamRunsFromTheMuzzleToTheTargetOnlyWhileThereIsOne) {
    auto* laser = AddBuilt<LaserTurret>("Laser", {0, 0});
    Frames(10);
    td::LineRenderer* beam = laser->Beam();
    ASSERT_NE(beam, nullptr);
    EXPECT_FALSE(beam->enabled());
    EXPECT_FALSE(laser->GetComponent<td::AudioSource>()->isPlaying());

    td::Entity* unit = AddUnit({1.5f, 0.5f});
    // The muzzle hangs from the turning head, so its position is read anew after every move of the
    // unit.
    const td::Entity* muzzle = Head(laser)->GetChild(0);
    for (const td::Vector3 where :
         {td::Vector3{1.5f, 0.5f}, td::Vector3{0.5f, 1.8f}, td::Vector3{-1, -0.5f}}) {
        MoveUnit(unit, where);
        // The head and the beam follow the move over these frames; the beam's point 0 is compared
        // with the muzzle and point 1 with the unit.
        Frames(2);
        ASSERT_EQ(laser->TargetEnemy(), Hitbox(unit));
        EXPECT_TRUE(beam->enabled());
        EXPECT_LT(td::Vector3::Distance(beam->GetPosition(0), muzzle->position()), 1e-5f);
        EXPECT_LT(td::Vector3::Distance(beam->GetPosition(1), where), 1e-5f);
    }
    EXPECT_TRUE(laser->GetComponent<td::AudioSource>()->isPlaying());

    Kill(unit);
    Frames(1);
    EXPECT_FALSE(beam->enabled());
    EXPECT_TRUE(laser->GetComponent<td::AudioSource>()->isPlaying()) << "a kill does not stop the hum";
}

}  // namespace
}  // namespace game::test
