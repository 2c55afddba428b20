// Coins and missile explosions are made again and again; a destroyed one is reset and reused for
// the next. A reused instance must be indistinguishable from a fresh one: what the dump shows of
// it frame by frame, its children, its routines and sounds, its place in the world's order, and
// refs to the old instance read as none.

#include "game/match/MatchTest.h"
#include "match/GameMode.h"
#include "match/TurretDefenseGameMode.h"
#include "turrets/CollectCoinScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Instantiate.h"
#include "platform/harness/StateDump.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"

#include <functional>
#include <vector>

namespace game::test {
namespace {

// The camera is needed to turn a tap's world point into a screen point, and the game mode to
// receive the coins' points.
constexpr const char* kScene = R"({"entities": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": [{"type": "Camera", "fields": {"orthographicSize": 5}}]},
    {"name": "GameMode", "components": [
        {"type": "EnemyWavesGameMode", "fields": {"currentWorld": 1, "currentLevel": 1}}, {"type": "GameMode"}]}]})";

constexpr const char* kExplosion = "Prefabs/Effects/Explosion";
constexpr const char* kCoin = "Prefabs/Coin";

class ReusedInstancesTest : public MatchTest {
  protected:
    void SetUp() override {
        MatchTest::SetUp();
        Build(kScene);
        Frames(1);
    }
    // What the dump shows of an instance: its entities, parents first.
    nlohmann::json TreeDump(const td::Entity& root) {
        nlohmann::json dump = nlohmann::json::array();
        // A lambda cannot refer to itself by name, so it is passed to itself as its first
        // argument. Adding the entity before its children puts parents first.
        auto add = [&](auto& self, const td::Entity& entity) -> void {
            dump.push_back(td::DumpEntity(engine(), entity));
            for (const td::Entity* child : entity.children()) self(self, *child);
        };
        add(add, root);
        return dump;
    }
    // The instance's dump on each of `frames` frames from its creation, while it lives.
    std::vector<nlohmann::json> Life(td::Entity& root, int frames) {
        // Ends the loop when the instance is destroyed; root itself must not be touched after
        // that.
        const td::Ref<td::Entity> alive = &root;
        std::vector<nlohmann::json> life;
        for (int frame = 0; frame < frames && alive; ++frame) {
            // Dumped before the frame is played, so entry 0 shows the instance exactly as it was
            // made.
            life.push_back(TreeDump(*alive));
            Frames(1);
        }
        return life;
    }
    void Tap(td::Vector3 point) {
        const td::Vector3 screen = engine().cameras().main()->WorldToScreenPoint(point);
        // The press is held for the one frame played here and let go afterwards, ready for the
        // next tap.
        engine().input().BeginFrame();
        engine().input().SetPointerPosition(screen.xy());
        engine().input().PressPointer(0);
        engine().Frame(td::test::kFrame);
        engine().input().ReleasePointer(0);
    }
    int Coins() { return GameMode::InstanceAs<TurretDefenseGameMode>()->coins; }
    // The last `count` entities of the world, by name, in the world's order.
    std::vector<std::string> LastNames(size_t count) {
        std::vector<std::string> names;
        const auto& entities = world().entities();
        // The count must not exceed the number of entities, or the unsigned subtraction wraps
        // round.
        for (size_t i = entities.size() - count; i < entities.size(); ++i)
            names.push_back(entities[i]->name());
        return names;
    }
};

TEST_F(ReusedInstancesTest, AnExplosionMadeAgainLivesTheFreshOnesLifeFrameByFrame) {
    const td::Vector3 at{1, 2, 0};
    td::Entity* first = td::Instantiate(kExplosion, at);
    ASSERT_NE(first, nullptr);
    // Both the entity and one of its components are watched, as refs to either have to end with
    // the first life.
    const td::Ref<td::Entity> firstRef = first;
    const td::Ref<td::AudioSource> firstSound = first->GetComponent<td::AudioSource>();
    // The 120 frames are only an upper bound; the range checked below shows that the effect ended
    // by itself.
    const std::vector<nlohmann::json> freshLife = Life(*first, 120);
    ASSERT_GT(freshLife.size(), 50u) << "the effect lives a second";
    ASSERT_LT(freshLife.size(), 70u);
    EXPECT_EQ(freshLife.front().size(), 2u) << "the effect and its fireball";
    EXPECT_EQ(freshLife.back().size(), 1u) << "the fireball goes first";
    EXPECT_FALSE(firstRef);
    EXPECT_FALSE(firstSound);

    td::Entity* second = td::Instantiate(kExplosion, at);
    EXPECT_EQ(second, first) << "the destroyed instance is reused";
    // The old address is in use again at this point, so a ref that merely compared addresses would
    // come back to life here.
    EXPECT_FALSE(firstRef) << "refs to the old instance stay none";
    EXPECT_FALSE(firstSound);
    EXPECT_EQ(LastNames(2), (std::vector<std::string>{"Explosion", "Fireball"}))
        << "at the end of the world's order, as a new one";
    const std::vector<nlohmann::json> reusedLife = Life(*second, 120);
    // Has to hold before the loop, which indexes both lives by the same frame number.
    ASSERT_EQ(reusedLife.size(), freshLife.size());
    for (size_t frame = 0; frame < freshLife.size(); ++frame)
        EXPECT_EQ(reusedLife[frame], freshLife[frame]) << "frame " << frame;
}

TEST_F(ReusedInstancesTest, ACoinMadeAgainIsAFreshCoin) {
    const td::Vector3 at{2, 1, 0};
    td::Entity* first = td::Instantiate(kCoin, at);
    // Taken before SetUp gives the coin its points, and the second dump is taken at the same
    // stage, so the two can be equal.
    const nlohmann::json freshDump = TreeDump(*first);
    const td::Ref<CollectCoinScript> firstScript = first->GetComponent<CollectCoinScript>();
    firstScript->SetUp(15);
    Tap(at);
    ASSERT_TRUE(firstScript->IsGrabbed());
    // Longer than the half second of flight, so the coin has arrived, been credited and been
    // destroyed.
    PlayGameSeconds(0.6);
    EXPECT_FALSE(firstScript);
    EXPECT_EQ(Coins(), 115);

    td::Entity* second = td::Instantiate(kCoin, at);
    EXPECT_EQ(second, first) << "the collected coin is reused";
    EXPECT_EQ(TreeDump(*second), freshDump) << "not grabbed, worth nothing, its collider on again";
    // Fetched again from the new coin, since the ref to the first script stays none even though
    // the instance is the same.
    auto& script = *second->GetComponent<CollectCoinScript>();
    EXPECT_FALSE(firstScript);
    script.SetUp(20);
    Tap(at);
    EXPECT_TRUE(script.IsGrabbed()) << "its tap works as a fresh coin's";
    PlayGameSeconds(0.6);
    // 100 + 15 + 20 = 135. Points kept from the first coin would have given 130.
    EXPECT_EQ(Coins(), 135) << "credited once, with its own points";
}

TEST_F(ReusedInstancesTest, ACoinChangedInPlayIsNotMadeAgainWithTheChanges) {
    struct Case {
        const char* what;
        // A std::function lets changes that capture the test, to reach its world, stand in one
        // array with those that capture nothing.
        std::function<void(td::Entity&)> change;
    };
    // Each case makes the coin differ from its prefab in another way: in its components, its
    // children, or its name and scale.
    const Case cases[] = {
        {"a component added", [](td::Entity& coin) { coin.AddComponent<td::AudioSource>(); }},
        {"a child added", [this](td::Entity& coin) { world().CreateEntity("Sparkle", &coin); }},
        {"a component removed",
         [this](td::Entity& coin) { world().Destroy(coin.GetComponent<td::AudioSource>()); }},
        {"renamed and moved",
         [](td::Entity& coin) {
             coin.SetName("Old coin");
             coin.SetLocalScale({3, 3, 1});
         }},
    };
    const td::Vector3 at{2, 1, 0};
    // This coin is never destroyed, so it is not itself a candidate for reuse in the cases below.
    const nlohmann::json freshDump = TreeDump(*td::Instantiate(kCoin, at));
    for (const Case& c : cases) {
        td::Entity* coin = td::Instantiate(kCoin, at);
        c.change(*coin);
        // Plays a frame with the change in place, so that a removed component is really gone
        // before the coin is destroyed.
        Frames(1);
        world().Destroy(coin);
        Frames(1);
        td::Entity* next = td::Instantiate(kCoin, at);
        // Compares only what the dump shows, not the address, so the coin may be either a restored
        // instance or a newly built one.
        EXPECT_EQ(TreeDump(*next), freshDump) << c.what;
        // Removed unchanged, so the next case may well begin with a reused coin.
        world().Destroy(next);
        Frames(1);
    }
}

}  // namespace
}  // namespace game::test
