/*
 * Puts single enemy units through hits, walking, arrival and reuse, mostly on a straight path with
 * no waves running. BuildLevel loads the scene, Spawn takes a unit from the pool, switches it on
 * and resets it, and the test then drives it with TakeDamage and played frames. A unit that is
 * killed or arrives becomes inactive and can be handed out again, so two calls to Spawn may return
 * the same object, and some tests depend on that. Tests that do not end a unit's run themselves
 * switch it off before the next spawn.
 */
#include "enemies/EnemyManagerScript.h"
#include "enemies/ZombieMovementBehavior.h"
#include "game/enemies/LevelScene.h"
#include "game/match/MatchTest.h"
#include "match/EnemyWavesGameMode.h"
#include "match/GameMode.h"
#include "turrets/CollectCoinScript.h"

#include <gmock/gmock.h>

#include <cmath>

namespace game::test {
namespace {

using ::testing::ElementsAre;

// Notes each event together with whether the watched unit was still on the field.
class UnitWatcher : public td::Component {
  public:
    // Must be set before the first event arrives, since Note dereferences it.
    td::Ref<td::Entity> unit;
    std::vector<std::string> journal;
    void OnEnable() override {
        GameEventSystem::OnGameOver.Subscribe<&UnitWatcher::GameOver>(*this);
        GameEventSystem::OnPlayDamageEffect.Subscribe<&UnitWatcher::Damage>(*this);
    }
    // Mirrors OnEnable, so a disabled watcher gets no more events.
    void OnDisable() override {
        GameEventSystem::OnGameOver.Unsubscribe<&UnitWatcher::GameOver>(*this);
        GameEventSystem::OnPlayDamageEffect.Unsubscribe<&UnitWatcher::Damage>(*this);
    }

  private:
    void Note(const char* event) {
        journal.push_back(fmt::format("{} unit {}", event, unit->activeSelf() ? "active" : "inactive"));
    }
    void GameOver() { Note("OnGameOver"); }
    void Damage() { Note("OnPlayDamageEffect"); }
};

class EnemyUnitTest : public MatchTest {
  protected:
    // The director is left out so that the only units on the field are those a test spawns. At
    // speed 2 the default path of 10 lasts a unit about five seconds; a test that needs longer
    // passes a longer path.
    void BuildLevel(int pathLength = 10, bool withGameMode = true) {
        Build(LevelScene({.pathLength = pathLength,
                          .amountEnemies = 2,
                          .withDirector = false,
                          .withGameMode = withGameMode}));
    }
    // Sends a unit of the kind onto the field as the wave director does.
    ZombieMovementBehavior& Spawn(EnemyType type = EnemyType::EnemyType01) {
        // GetEnemy only picks the unit. Switching it on and resetting it are separate steps, done
        // here in that order.
        td::Entity* unit = Find("Director")->GetComponent<EnemyManagerScript>()->GetEnemy(type);
        unit->SetActive(true);
        auto& behaviour = *unit->GetComponent<ZombieMovementBehavior>();
        behaviour.Reset();
        return behaviour;
    }
    static td::Color Tint(const ZombieMovementBehavior& unit) { return unit.mySpriteRenderer->color; }
    std::vector<td::Entity*> Coins() {
        std::vector<td::Entity*> coins;
        world().FindAllWithTag("Coin", coins);
        return coins;
    }
};

TEST_F(EnemyUnitTest, AHitTintsAndWeakensAndTheLethalHitDropsACoinAtTheSprite) {
    BuildLevel();
    ZombieMovementBehavior& unit = Spawn();
    Frames(1);
    ASSERT_EQ(unit.health, 70.0f);

    unit.TakeDamage(20);
    EXPECT_EQ(unit.health, 50.0f);
    EXPECT_EQ(Tint(unit), (td::Color{1, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(Coins().empty());

    // Read before the lethal hit, because that hit sends the unit back to the pool, and the coin
    // must lie where the sprite was.
    const td::Vector3 sprite = unit.entity().Find("Sprite")->position();
    unit.TakeDamage(50);  // 50 - 50 = 0 kills
    EXPECT_FALSE(unit.entity().activeSelf());
    EXPECT_EQ(unit.health, 70.0f) << "back in the pool with full health";
    const std::vector<td::Entity*> coins = Coins();
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]->position().x, sprite.x);
    EXPECT_EQ(coins[0]->position().y, sprite.y);
    EXPECT_EQ(coins[0]->GetComponent<CollectCoinScript>()->Points(), 10);
}

// Every enemy template carries a health bar: hidden at full health, then its fill is the health
// left, green to red, above the sprite (which does not turn it), and hidden again on the next spawn.
TEST_F(EnemyUnitTest, TheHealthBarShowsTheHealthLeftAboveTheSpriteAndHidesOnTheNextSpawn) {
    BuildLevel();
    for (const EnemyType type : {EnemyType::EnemyType01, EnemyType::EnemyType02, EnemyType::EnemyType03,
                                 EnemyType::EnemyType04, EnemyType::EnemyType05, EnemyType::EnemyType06}) {
        SCOPED_TRACE(static_cast<int>(type));
        ZombieMovementBehavior& unit = Spawn(type);
        Frames(1);
        td::Entity* bar = unit.entity().Find("HealthBar");
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(unit.healthBar.Get(), nullptr);
        EXPECT_FALSE(bar->activeSelf()) << "hidden at full health";

        // Damage is given as shares of the starting health, so the same fractions hold for all six
        // types. With 70 health, a hit of 17.5 leaves 52.5, which is 0.75, and a further 35 leaves
        // 17.5, which is 0.25.
        const float start = unit.health;
        unit.TakeDamage(start / 4);
        ASSERT_TRUE(bar->activeSelf());
        EXPECT_FLOAT_EQ(unit.healthBar->Fraction(), 0.75f);
        const float width = unit.healthBar->width;
        // The left edge of the full bar, which is centred on the sprite's own offset within the
        // unit.
        const float fullLeft = unit.entity().Find("Sprite")->localPosition().x - width / 2;
        EXPECT_FLOAT_EQ(bar->localScale().x, 0.75f);
        // Shrinking about the centre would move both ends, so the bar must also shift left. For a
        // width of 1 at 0.75, the centre moves by 0.125 and half the bar is 0.375, which puts the
        // left edge at 0.5 from the middle as before.
        EXPECT_NEAR(bar->localPosition().x - 0.75f * width / 2, fullLeft, 1e-5f)
            << "it shortens from the right";
        EXPECT_NEAR(bar->GetComponent<td::SpriteRenderer>()->worldSize().x, 0.75f * width, 1e-3f);
        // This is the colour at three quarters of the health, kept for comparison with the colour
        // at one quarter.
        const td::Color halfway = bar->GetComponent<td::SpriteRenderer>()->color;

        unit.TakeDamage(start / 2);
        EXPECT_FLOAT_EQ(unit.healthBar->Fraction(), 0.25f);
        const td::Color low = bar->GetComponent<td::SpriteRenderer>()->color;
        EXPECT_GT(low.r, halfway.r) << "redder as it empties";
        EXPECT_LT(low.g, halfway.g);

        const td::Entity* sprite = unit.entity().Find("Sprite");
        EXPECT_GT(bar->position().y, sprite->position().y) << "above the unit";
        EXPECT_EQ(bar->rotation(), 0) << "it does not turn with the sprite";
        // Drawn in front of the sprite, so the unit cannot cover its own bar.
        const int barOrder = bar->GetComponent<td::SpriteRenderer>()->sortingOrder;
        EXPECT_GT(barOrder, sprite->GetComponent<td::SpriteRenderer>()->sortingOrder);

        // The offset is compared and not the position, since the unit walks on during the 30
        // frames.
        const td::Vector3 barFromSprite = bar->position() - sprite->position();
        Frames(30);
        EXPECT_LT(td::Vector3::Distance(bar->position() - sprite->position(), barFromSprite), 1e-4f)
            << "it follows the unit";
        // A quarter of the health is left, so a hit for the full amount is certain to kill.
        unit.TakeDamage(start);  // killed
        ASSERT_FALSE(unit.entity().activeSelf());
        ZombieMovementBehavior& again = Spawn(type);
        ASSERT_EQ(&again, &unit) << "the same pooled unit";
        EXPECT_FALSE(bar->activeSelf()) << "a fresh spawn has full health";
        // Clears the field before the next type is spawned.
        again.entity().SetActive(false);
    }
}

TEST_F(EnemyUnitTest, OnlyAHitForTheRemainingHealthOrMoreKills) {
    struct Case {
        EnemyType type;
        float damage;
        bool kills;
    };
    BuildLevel();
    // The pairs close in on the limit: 69.9 against 70 health leaves the unit alive with about
    // 0.1, while exactly 70 kills. The last two show that 449 is not enough for the fourth type
    // and that damage far beyond its health still kills once.
    for (const Case& c :
         {Case{EnemyType::EnemyType01, 69.9f, false}, Case{EnemyType::EnemyType01, 70, true},
          Case{EnemyType::EnemyType04, 449, false}, Case{EnemyType::EnemyType04, 1000, true}}) {
        ZombieMovementBehavior& unit = Spawn(c.type);
        // Coins of earlier cases may still lie in the scene, so only the difference is checked.
        const size_t coinsBefore = Coins().size();
        unit.TakeDamage(c.damage);
        EXPECT_EQ(!unit.entity().activeSelf(), c.kills) << c.damage;
        EXPECT_EQ(Coins().size() - coinsBefore, c.kills ? 1u : 0u) << c.damage;
        // A survivor has to be put back by hand; for a killed unit this changes nothing.
        unit.entity().SetActive(false);
    }
}

TEST_F(EnemyUnitTest, TheTintFadesBackToWhiteInAboutSixTenthsOfASecondOfGameTime) {
    BuildLevel();
    ZombieMovementBehavior& unit = Spawn();
    Frames(1);
    unit.TakeDamage(1);
    // Frames still run at time scale 0 but game time stands still, so a fade that counted frames
    // or real time would show up here.
    td::Time::SetTimeScale(0);
    Frames(30);
    EXPECT_EQ(Tint(unit), (td::Color{1, 0.5f, 0.5f, 1})) << "no fade while the game stands still";
    td::Time::SetTimeScale(1);

    // The loop gives up after two seconds, so a tint that never fades fails the test and does not
    // hang it.
    const double hitAt = td::Time::timeAsDouble();
    while (Tint(unit) != td::Color::White() && td::Time::timeAsDouble() < hitAt + 2) Frames(1);
    // Going from 0.5 to 1 in 0.625 seconds is 0.8 per second. White is only noticed at the end of
    // a frame, hence the tolerance of one frame.
    EXPECT_NEAR(td::Time::timeAsDouble() - hitAt, 0.625, td::test::kFrame + 1e-6);
    EXPECT_EQ(Tint(unit), td::Color::White());
}

// A unit looks at its sprite's tint only while a hit may still show: each later hit, also one
// taken after the last tint has gone or before the unit went back to the pool, fades the same.
TEST_F(EnemyUnitTest, EveryHitFadesTheSameAfterAnEarlierTintHasGoneOrAcrossThePool) {
    // A path of 40 keeps the unit walking for about 20 seconds at speed 2, well beyond the roughly
    // four seconds that pass before it is sent out again.
    BuildLevel(40);
    ZombieMovementBehavior& unit = Spawn();
    Frames(1);
    // Measures game time until the sprite is white, again with a limit of two seconds.
    const auto secondsToWhite = [&] {
        const double from = td::Time::timeAsDouble();
        while (Tint(unit) != td::Color::White() && td::Time::timeAsDouble() < from + 2) Frames(1);
        return td::Time::timeAsDouble() - from;
    };
    const struct {
        const char* when;
        int whiteFramesBefore;
    } hits[] = {{"first hit", 0},
                {"a hit a few frames after the tint had gone", 3},
                {"a hit two seconds later", 120}};
    for (const auto& hit : hits) {
        // Lets the unit walk on untinted for a while, so the next hit comes after it may have
        // stopped looking at its tint.
        Frames(hit.whiteFramesBefore);
        ASSERT_EQ(Tint(unit), td::Color::White()) << hit.when;
        unit.TakeDamage(1);
        EXPECT_EQ(Tint(unit), (td::Color{1, 0.5f, 0.5f, 1})) << hit.when;
        Frames(18);  // 0.3 s: part of the way back
        // At an even 0.8 per second, green stands at about 0.5 + 0.24 = 0.74 after 0.3 seconds,
        // inside these bounds.
        EXPECT_GT(Tint(unit).g, 0.6f) << hit.when;
        EXPECT_LT(Tint(unit).g, 0.9f) << hit.when;
        EXPECT_NEAR(0.3 + secondsToWhite(), 0.625, td::test::kFrame + 1e-6) << hit.when;
    }

    unit.TakeDamage(1);
    unit.entity().SetActive(false);  // back in the pool still tinted
    // Spawning resets the unit but must leave the tint in place, and the fade has to start up
    // again by itself.
    ZombieMovementBehavior& again = Spawn();
    ASSERT_EQ(&again, &unit) << "the pool sends the same unit out again";
    EXPECT_EQ(Tint(unit), (td::Color{1, 0.5f, 0.5f, 1}));
    EXPECT_NEAR(secondsToWhite(), 0.625, td::test::kFrame + 1e-6) << "sent out again while tinted";
}

TEST_F(EnemyUnitTest, WalkingSpeedDoesNotDependOnTheFrameRate) {
    BuildLevel(20);
    for (const double frameTime : {1.0 / 30, 1.0 / 60, 1.0 / 144}) {
        ZombieMovementBehavior& unit = Spawn();  // speed 2
        Frames(1, frameTime);                    // the first frame resets the unit again
        const float startX = unit.entity().position().x;
        // The margin of 1e-9 absorbs rounding in the summed time: 45 frames of 1/30 make 1.5
        // seconds, and without it a sum just short of that would run a 46th frame.
        const double start = td::Time::timeAsDouble();
        while (td::Time::timeAsDouble() < start + 1.5 - 1e-9) Frames(1, frameTime);
        const double elapsed = td::Time::timeAsDouble() - start;
        // Uses the time that really passed, so a frame more or less does not count as a change of
        // speed.
        EXPECT_NEAR(unit.entity().position().x - startX, 2 * elapsed, 1e-3) << "frame time " << frameTime;
        EXPECT_NEAR(elapsed, 1.5, frameTime);
        unit.entity().SetActive(false);
    }
}

TEST_F(EnemyUnitTest, IntermediatePointsAreReachedExactlyTheLastOneIsNot) {
    // Has its own scene because LevelScene's path is straight, and this test needs a corner, here
    // at (3, 0).
    Build(R"({"entities": [
        {"name": "GameMode", "components": [{"type": "EnemyWavesGameMode", "fields": {"currentWorld": 1, "currentLevel": 1}}, {"type": "GameMode"}]},
        {"name": "Path", "tag": "Path", "components": [{"type": "PathController"}], "children": [
            {"name": "P0", "tag": "PathPoint", "position": [0, 0]},
            {"name": "P1", "tag": "PathPoint", "position": [3, 0]},
            {"name": "P2", "tag": "PathPoint", "position": [3, 10]}]},
        {"name": "Director", "components": [{"type": "EnemyManagerScript", "fields": {"amountEnemies": 1,
            "enemyPrefabs": ["Prefabs/Enemies/Runner"]}}]}]})");
    ZombieMovementBehavior& unit = Spawn();
    unit.zombieSpeed = 1.3f;  // steps of 1.3 / 60 land neither corner exactly
    std::vector<float> xs;
    td::Vector3 lastPosition;
    // The way is 3 + 10 = 13 long, which takes 10 seconds at 1.3, so the limit of 20 only ends a
    // run that got stuck.
    while (unit.entity().activeSelf() && td::Time::time() < 20) {
        lastPosition = unit.entity().position();
        Frames(1);
        // A y above 0 means the unit has turned the corner. Had it walked on by whole steps, 139
        // of them would have left x near 3.012 and not on 3.
        if (unit.entity().position().y > 0) xs.push_back(unit.entity().position().x);
    }
    ASSERT_FALSE(xs.empty());
    EXPECT_THAT(std::vector<float>(xs.begin(), xs.begin() + 3), ElementsAre(3.0f, 3.0f, 3.0f))
        << "placed on the corner before it turned";
    EXPECT_LT(unit.entity().position().y, 10.0f) << "the unit leaves the field short of the last point";
    EXPECT_GT(unit.entity().position().y, 10.0f - ZombieMovementBehavior::kArrivalDistance);
}

TEST_F(EnemyUnitTest, AnArrivalTakesTheLastLifeThenFlashesThenLeavesTheField) {
    // A path of 2 takes about one second at speed 2, so the 1.5 seconds played below leave time
    // for the flash and the departure.
    BuildLevel(2);
    ZombieMovementBehavior& unit = Spawn();
    auto* watcher = world().CreateEntity("Watcher")->AddComponent<UnitWatcher>();
    watcher->unit = &unit.entity();
    GameMode::InstanceAs<EnemyWavesGameMode>()->lives = 1;
    PlayGameSeconds(1.5);
    // Both entries say "active", which proves that the unit leaves the field after the two events
    // and not before them.
    EXPECT_THAT(watcher->journal, ElementsAre("OnGameOver unit active", "OnPlayDamageEffect unit active"));
    EXPECT_FALSE(unit.entity().activeSelf());
    EXPECT_TRUE(unit.ended);
    EXPECT_EQ(GameMode::InstanceAs<EnemyWavesGameMode>()->lives, 0);
}

TEST_F(EnemyUnitTest, WithoutAGameModeAnArrivalStillFlashesAndLeaves) {
    BuildLevel(2, false);
    ZombieMovementBehavior& unit = Spawn();
    EventRecorder& recorder = Recorder();
    PlayGameSeconds(1.5);
    // The exact match also shows that no game over is raised when there is no game mode to lose a
    // life.
    EXPECT_THAT(recorder.journal, ElementsAre("OnPlayDamageEffect"));
    EXPECT_FALSE(unit.entity().activeSelf());
}

TEST_F(EnemyUnitTest, EverySpawnDrawsANewSpriteOffset) {
    BuildLevel();
    std::vector<td::Vector3> offsets;
    for (int spawn = 0; spawn < 2; ++spawn) {
        // The first unit is switched off before the second spawn, so a reused unit must draw again
        // too and not keep its old offset.
        ZombieMovementBehavior& unit = Spawn();
        Frames(1);
        const td::Vector3 offset = unit.entity().Find("Sprite")->localPosition();
        EXPECT_GE(offset.x, 0.0f);
        EXPECT_LE(offset.x, 0.8f);
        EXPECT_GE(offset.y, 0.0f);
        EXPECT_LE(offset.y, 0.8f);
        offsets.push_back(offset);
        unit.entity().SetActive(false);
    }
    EXPECT_FALSE(offsets[0].x == offsets[1].x && offsets[0].y == offsets[1].y);
}

TEST_F(EnemyUnitTest, TheSpriteFacesTheWayTheUnitWalks) {
    BuildLevel();
    ZombieMovementBehavior& unit = Spawn();
    Frames(1);
    const td::Vector3 up = unit.entity().Find("Sprite")->up();
    EXPECT_NEAR(up.x, 1.0f, 1e-4) << "the path runs along +x and the art is drawn nose up";
    EXPECT_NEAR(up.y, 0.0f, 1e-4);
}

}  // namespace
}  // namespace game::test
