/*
 * Plays coin collector turrets against dropped coins to check who claims a coin, how long the pull
 * lasts and when its points are credited. DropCoin makes the coin and gives it its points; the
 * tests then step frames until the coin reports a grab or a handler. From there they compare the
 * coin's side of the claim with the collector's beam, sound and target.
 */
#include "game/turrets/TurretTest.h"

#include "turrets/CoinCollectorTurret.h"
#include "turrets/CollectCoinScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider2D.h"

namespace game::test {
namespace {

class CoinCollectorTurretTest : public TurretTest {
  protected:
    CollectCoinScript* DropCoin(td::Vector3 where, int points = 10) {
        td::Entity* coin = td::Instantiate("Prefabs/Coin", where);
        auto* script = coin->GetComponent<CollectCoinScript>();
        script->SetUp(points);
        return script;
    }
};

TEST_F(CoinCollectorTurretTest, ACollectorClaimsACoinAndPullsItInTheCollectionTime) {
    TurretDefenseGameMode* mode = AddGameMode();
    auto* collector = AddBuilt<CoinCollectorTurret>("CoinCollector", {0, 0});
    Frames(3);
    EXPECT_FALSE(collector->Beam()->enabled());
    EXPECT_FALSE(collector->GetComponent<td::AudioSource>()->isPlaying());

    CollectCoinScript* coin = DropCoin({1.5f, 1});
    // Taken while the coin lives, because the wait below ends on its destruction. From then on
    // only this ref may be asked, not the raw script pointer.
    const td::Ref<td::Entity> coinEntity = &coin->entity();
    ASSERT_TRUE(FramesUntil([&] { return coin->IsGrabbed(); }, 4));
    const float grabbedAt = Now();
    EXPECT_EQ(coin->TurretHandler(), &collector->entity());
    EXPECT_FALSE(coin->GetComponent<td::BoxCollider2D>()->enabled()) << "disabled at once";
    EXPECT_TRUE(collector->Beam()->enabled());
    EXPECT_TRUE(collector->GetComponent<td::AudioSource>()->isPlaying());

    // Read after the grab, so points credited at the claim instead of on arrival would fail the
    // check below.
    const int coinsBefore = mode->coins;
    ASSERT_TRUE(FramesUntil([&] { return !coinEntity; }, 200));
    // The grab and the arrival are both seen only at the end of a frame, hence a tolerance of one
    // frame.
    EXPECT_NEAR(Now() - grabbedAt, collector->timeCoinCollection, kFrame + 1e-4f);
    EXPECT_EQ(mode->coins, coinsBefore + 10);
    Frames(1);
    EXPECT_FALSE(collector->Beam()->enabled());
    EXPECT_FALSE(collector->GetComponent<td::AudioSource>()->isPlaying());
}

// Frozen collectors keep taking the coin at every overlap report but never pull it, so the claim
// and the other collector's drop repeat until they resume.
TEST_F(CoinCollectorTurretTest, OfTwoCollectorsOnlyTheFirstToClaimACoinPullsIt) {
    AddGameMode();
    auto* left = AddBuilt<CoinCollectorTurret>("CoinCollector", {0, 0});
    auto* right = AddBuilt<CoinCollectorTurret>("CoinCollector", {3, 0});
    Frames(1);
    // Paused before the drop, so the claim can be watched without the coin being pulled away. At x
    // = 1.5 the coin lies 1.5 from each collector.
    GameEventSystem::BroadcastPauseGame();
    CollectCoinScript* coin = DropCoin({1.5f, 0});
    ASSERT_TRUE(FramesUntil([&] { return coin->TurretHandler() != nullptr; }, 4));
    // Either collector may be the first to claim, so the roles are read from the coin and not
    // assumed.
    CoinCollectorTurret* claimant = coin->TurretHandler() == &left->entity() ? left : right;
    CoinCollectorTurret* other = claimant == left ? right : left;
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        EXPECT_EQ(coin->TurretHandler(), &claimant->entity());
        EXPECT_EQ(claimant->TargetEnemy(), &coin->entity());
        EXPECT_EQ(other->TargetEnemy(), nullptr);
        EXPECT_FALSE(coin->IsGrabbed());
    }
    GameEventSystem::BroadcastUnPauseGame();
    Frames(1);
    EXPECT_TRUE(coin->IsGrabbed());
    EXPECT_EQ(coin->TurretHandler(), &claimant->entity());
    EXPECT_FALSE(other->Beam()->enabled());
    EXPECT_TRUE(claimant->Beam()->enabled());
}

}  // namespace
}  // namespace game::test
