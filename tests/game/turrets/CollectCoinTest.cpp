/*
 * Drops coins into a small scene, taps them through the input of a real frame, and checks how long
 * they fly, where they go and what they credit. SetUp builds the camera, game mode and rock;
 * DropCoin and TapWorld then drive a coin, and Coins reads the balance, which these tests expect
 * to start at 100. Most tests hold the coin in a td::Ref, because the coin is destroyed on arrival
 * and the Ref turning false is how they notice.
 */
#include "game/match/MatchTest.h"
#include "match/GameMode.h"
#include "match/TurretDefenseGameMode.h"
#include "turrets/CollectCoinScript.h"

#include "platform/core/Debug.h"
#include "platform/engine/Instantiate.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"

namespace game::test {
namespace {

// An orthographicSize of 5 shows 10 units of height and, at 16:9, 17.78 of width, so the coins
// around (2, 1) and the rock, x -3.5 to -2.5, are on screen for TapWorld.
constexpr const char* kCoinScene = R"({"entities": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "fields": {"orthographicSize": 5}}]},
    {"name": "GameMode", "components": [
        {"type": "EnemyWavesGameMode", "fields": {"currentWorld": 1, "currentLevel": 1}}, {"type": "GameMode"}]},
    {"name": "Rock", "layer": "Default", "position": [-3, 0],
     "components": [{"type": "BoxCollider2D", "fields": {"size": [1, 1]}}]}]})";

class CollectCoinTest : public MatchTest {
  protected:
    void SetUp() override {
        MatchTest::SetUp();
        Build(kCoinScene);
        Frames(1);
    }
    CollectCoinScript& DropCoin(td::Vector3 where, int points) {
        td::Entity* coin = td::Instantiate("Prefabs/Coin", where);
        auto& script = *coin->GetComponent<CollectCoinScript>();
        script.SetUp(points);
        return script;
    }
    // One frame in which the primary pointer goes down at a world point.
    void TapWorld(td::Vector2 point) {
        // The point goes through the main camera as it stands now, so a tap still hits its world
        // point after a test has moved the camera.
        const td::Vector3 screen = engine().cameras().main()->WorldToScreenPoint(td::Vector3(point));
        engine().input().BeginFrame();
        engine().input().SetPointerPosition(screen.xy());
        engine().input().PressPointer(0);
        engine().Frame(td::test::kFrame);
        // Released after the frame, so that the next TapWorld counts as a new press.
        engine().input().ReleasePointer(0);
    }
    int Coins() { return GameMode::InstanceAs<TurretDefenseGameMode>()->coins; }
};

TEST_F(CollectCoinTest, ATappedCoinFliesHalfASecondAndCreditsOnArrival) {
    const td::Ref<CollectCoinScript> coin = &DropCoin({2, 1, 0}, 15);
    const td::Vector3 destination = coin->TargetPosition();
    // Half the view is 5 high and 5 * 16 / 9 = 8.89 wide; 10% in from the left edge is 80% of that
    // half width, x = -7.11.
    EXPECT_NEAR(destination.x, -5 * 16.0f / 9 * 0.8f, 1e-3) << "10% of the view from its left edge";
    EXPECT_NEAR(destination.y, 4.0f, 1e-3) << "90% of the view from its bottom edge";

    TapWorld({2, 1});
    ASSERT_TRUE(coin->IsGrabbed());
    PlayGameSeconds(0.4);
    ASSERT_TRUE(coin);
    EXPECT_EQ(Coins(), 100) << "nothing is credited during the flight";
    EXPECT_LT(td::Vector3::Distance(coin->entity().position(), destination), 0.5f)
        << "eased out: mostly there";
    PlayGameSeconds(0.1 + td::test::kFrame);
    EXPECT_FALSE(coin);
    EXPECT_EQ(Coins(), 115);
}

TEST_F(CollectCoinTest, TapsOnGroundOnOtherCollidersOrOnAFlyingCoinGrabNothingMore) {
    const td::Ref<CollectCoinScript> coin = &DropCoin({2, 1, 0}, 15);
    // (0, 0) is empty ground, (-3, 0) the middle of the rock's collider.
    for (const td::Vector2 miss : {td::Vector2{0, 0}, td::Vector2{-3, 0}}) {
        TapWorld(miss);
        EXPECT_FALSE(coin->IsGrabbed());
    }
    TapWorld({2, 1});
    TapWorld({2, 1});  // the collider is still on for 0.05 s, but the coin is already flying
    PlayGameSeconds(1);
    EXPECT_EQ(Coins(), 115) << "credited once";
}

// Coins lie where they fell, often on top of each other, for as long as a match lasts; nothing of a
// coin reacts to another coin, so the physics keeps no pair for two of them (a long match would
// otherwise carry thousands of pairs and test them every step).
TEST_F(CollectCoinTest, CoinsLyingOnEachOtherMakeNoOverlapPairs) {
    auto& physics = engine().world().services().Get<td::Physics2D>();
    const size_t before = physics.PairCount();
    // Forty coins of 5 points, a hundredth of a unit apart from x 1.00 to 1.39; the tap at 1.2
    // lands in their midst, yet the balance may grow by one coin's 5 points only.
    for (int i = 0; i < 40; ++i) DropCoin({1.0f + 0.01f * static_cast<float>(i), 1, 0}, 5);
    Frames(2);
    EXPECT_EQ(physics.PairCount(), before);
    TapWorld({1.2f, 1});
    PlayGameSeconds(1);
    EXPECT_EQ(Coins(), 105) << "a tap still grabs one coin of the heap";
}

TEST_F(CollectCoinTest, APauseFreezesTheFlight) {
    const td::Ref<CollectCoinScript> coin = &DropCoin({2, 1, 0}, 10);
    TapWorld({2, 1});
    PlayGameSeconds(0.2);
    const td::Vector3 frozen = coin->entity().position();
    td::Time::SetTimeScale(0);
    PlaySeconds(3);
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->entity().position().x, frozen.x);
    EXPECT_EQ(Coins(), 100);
    td::Time::SetTimeScale(1);
    // 0.2 s before the pause and 0.4 s after it together exceed the half second of flight; the 3 s
    // in between must not count.
    PlayGameSeconds(0.4);
    EXPECT_FALSE(coin);
    EXPECT_EQ(Coins(), 110);
}

TEST_F(CollectCoinTest, TheDestinationIsFixedWhenTheCoinDrops) {
    const td::Ref<CollectCoinScript> coin = &DropCoin({2, 1, 0}, 10);
    const td::Vector3 destination = coin->TargetPosition();
    // Moved between the drop and the tap: a destination worked out from the camera at the tap
    // would be off by (3, 2).
    engine().cameras().main()->entity().SetPosition({3, 2, -10});
    TapWorld({2, 1});
    td::Vector3 last;
    // The position is read before each frame, so last ends as the one before the frame that
    // removed the coin.
    while (coin) {
        last = coin->entity().position();
        Frames(1);
    }
    EXPECT_NEAR(last.x, destination.x, 0.02) << "a frame short of the end of the flight";
    EXPECT_NEAR(last.y, destination.y, 0.02);
}

TEST_F(CollectCoinTest, WithoutAGameModeTheCoinIsRemovedAndTheErrorLogged) {
    world().Destroy(Find("GameMode"));
    Frames(1);
    const td::Ref<CollectCoinScript> coin = &DropCoin({2, 1, 0}, 10);
    td::LogCapture log;
    TapWorld({2, 1});
    PlayGameSeconds(0.6);
    EXPECT_FALSE(coin);
    EXPECT_TRUE(log.Contains(td::LogLevel::Error, "No GameMode"));
}

}  // namespace
}  // namespace game::test
