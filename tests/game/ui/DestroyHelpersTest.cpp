/*
 * Plays entities frame by frame until they vanish and compares the game time spent with the
 * lifetime each helper was given. GameSecondsUntilGone does the measuring through a td::Ref, which
 * reads false once its entity is destroyed. Two tests build bare entities with the helpers
 * attached, and the last instantiates effect prefabs.
 */
#include "game/GameRegistry.h"
#include "support/EngineTest.h"
#include "ui/AutoDestroyScript.h"
#include "ui/DestroyAfterSeconds.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/engine/Instantiate.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

constexpr double kFrame = td::test::kFrame;

class DestroyHelpersTest : public td::test::EngineTest {
  protected:
    DestroyHelpersTest() : EngineTest(&RegisterGameTypes) {}

    // Game seconds from now until the entity is gone, played frame by frame (-1: still there).
    double GameSecondsUntilGone(td::Entity* entity, double limit = 10) {
        // The raw pointer must not be used once the entity is destroyed, so the loop tests the Ref
        // instead.
        const td::Ref<td::Entity> ref = entity;
        const double start = td::Time::timeAsDouble();
        while (ref && td::Time::timeAsDouble() - start < limit) Frames(1);
        return ref ? -1 : td::Time::timeAsDouble() - start;
    }
};

// Both helpers count from the entity's first frame, which is the next frame played.
TEST_F(DestroyHelpersTest, EachHelperRemovesItsEntityAfterItsGameTime) {
    td::Entity* auto2 = world().CreateEntity("AutoDestroy");
    auto2->AddComponent<AutoDestroyScript>()->time = 2;
    td::Entity* after2 = world().CreateEntity("DestroyAfterSeconds");
    after2->AddComponent<DestroyAfterSeconds>()->timeToDestroy = 2;
    const td::Ref<td::Entity> other = after2;
    // The window runs from 2 s to 2 s plus two frames, with 1e-6 for rounding.
    EXPECT_NEAR(GameSecondsUntilGone(auto2), 2 + kFrame, kFrame + 1e-6);
    // Both entities lived through the same frames, so one playback measures the two helpers.
    EXPECT_FALSE(other) << "gone with the first request, although it renewed it every frame";
}

TEST_F(DestroyHelpersTest, APausedGameKeepsTheEntitiesUntilItResumes) {
    td::Entity* a = world().CreateEntity("AutoDestroy");
    a->AddComponent<AutoDestroyScript>()->time = 1;
    td::Entity* b = world().CreateEntity("DestroyAfterSeconds");
    b->AddComponent<DestroyAfterSeconds>()->timeToDestroy = 1;
    const td::Ref<td::Entity> first = a;
    const td::Ref<td::Entity> second = b;
    Frames(30);
    td::Time::SetTimeScale(0);
    // These frames add no game time, so a helper counting real seconds would have removed its 1 s
    // entity here.
    PlaySeconds(5);
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    td::Time::SetTimeScale(1);
    // At 60 frames a second, 0.5 s had passed before the pause, so 0.6 s more makes 1.1 s.
    PlaySeconds(0.6);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
}

// The effects that turrets and missiles leave behind clean up after themselves.
TEST_F(DestroyHelpersTest, TheShortLivedEffectsRemoveThemselves) {
    struct Case {
        const char* path;
        double lifetime;
    };
    for (const Case c :
         {Case{"Prefabs/TurretPlacingParticles", 0.5}, Case{"Prefabs/Effects/Explosion", 1.0}}) {
        SCOPED_TRACE(c.path);
        td::Entity* effect = td::Instantiate(c.path, {1, 2, 0});
        ASSERT_NE(effect, nullptr);
        EXPECT_NEAR(GameSecondsUntilGone(effect), c.lifetime + kFrame, kFrame + 1e-6);
    }
}

}  // namespace
}  // namespace game
