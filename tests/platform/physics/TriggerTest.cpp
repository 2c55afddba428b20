/*
 * Checks which overlap reports colliders receive from one fixed physics step to the next, and what
 * point queries find. A test places a trigger circle and plain boxes, attaches recorders, runs
 * frames and compares the recorded texts in order. A pair that meets gets a begin and a stay in
 * the same step, then one stay a step. Moving apart or no longer colliding by layer sends an end,
 * while switching off or destroying a collider ends the pair silently. Changes made between two
 * Frames calls show in the overlaps of the next step.
 */
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "support/EngineTest.h"

#include <gmock/gmock.h>

namespace td::test {
namespace {

using ::testing::ElementsAre;

// Records the overlap reports its entity receives as "begin:Other", "stay:Other", "end:Other".
class OverlapRecorder : public Component {
  public:
    std::vector<std::string> reports;
    // Runs on each stay, not just the first, and after the report is stored, so the record is
    // complete whatever the handler does.
    std::function<void(Collider2D&)> onStay;
    void OnTriggerEnter2D(Collider2D& other) override { reports.push_back("begin:" + other.entity().name()); }
    void OnTriggerStay2D(Collider2D& other) override {
        reports.push_back("stay:" + other.entity().name());
        if (onStay) onStay(other);
    }
    void OnTriggerExit2D(Collider2D& other) override { reports.push_back("end:" + other.entity().name()); }
};

class TriggerTest : public EngineTest {
  protected:
    // Three physics steps of 0.02 s take one frame of 0.06 s.
    static constexpr double kThreeSteps = 0.06;

    Entity& Trigger(const char* name, Vector3 at, float radius) {
        Entity* entity = world().CreateEntity(name);
        entity->SetPosition(at);
        auto* circle = entity->AddComponent<CircleCollider2D>();
        circle->isTrigger = true;
        circle->radius = radius;
        return *entity;
    }
    Entity& Body(const char* name, Vector3 at) {
        Entity* entity = world().CreateEntity(name);
        entity->SetPosition(at);
        entity->AddComponent<BoxCollider2D>()->size = {0.5f, 0.5f};
        return *entity;
    }
    // Adds a new recorder on every call, so call it once for an entity and keep the reference.
    // Trigger and Body add none themselves.
    OverlapRecorder& Recorder(Entity& entity) { return *entity.AddComponent<OverlapRecorder>(); }
};

TEST_F(TriggerTest, BeginThenStayEveryStepThenEnd) {
    Entity& turret = Trigger("Turret", {0, 0, 0}, 1);
    OverlapRecorder& turretReports = Recorder(turret);
    Entity& enemy = Body("Enemy", {5, 0, 0});
    OverlapRecorder& enemyReports = Recorder(enemy);
    Frames(1, kThreeSteps);
    EXPECT_TRUE(turretReports.reports.empty());

    enemy.SetPosition({0.5f, 0, 0});
    Frames(1, kThreeSteps);
    EXPECT_THAT(turretReports.reports, ElementsAre("begin:Enemy", "stay:Enemy", "stay:Enemy", "stay:Enemy"));
    EXPECT_THAT(enemyReports.reports,
                ElementsAre("begin:Turret", "stay:Turret", "stay:Turret", "stay:Turret"));

    turretReports.reports.clear();
    enemy.SetPosition({5, 0, 0});
    Frames(1, 0.02);
    EXPECT_THAT(turretReports.reports, ElementsAre("end:Enemy"));
}

TEST_F(TriggerTest, DroppedCollidersSendNoEndAndBeginAgainWhenBack) {
    struct Case {
        const char* what;
        std::function<void(Entity&)> drop;
        std::function<void(Entity&)> restore;
    };
    const Case cases[] = {
        {"deactivated", [](Entity& e) { e.SetActive(false); }, [](Entity& e) { e.SetActive(true); }},
        {"disabled", [](Entity& e) { e.GetComponent<BoxCollider2D>()->SetEnabled(false); },
         [](Entity& e) { e.GetComponent<BoxCollider2D>()->SetEnabled(true); }},
    };
    for (const Case& c : cases) {
        Entity& turret = Trigger("Turret", {0, 0, 0}, 1);
        OverlapRecorder& reports = Recorder(turret);
        Entity& enemy = Body("Enemy", {0, 0, 0});
        Frames(1, 0.02);
        c.drop(enemy);
        Frames(2, 0.02);
        // Two steps have passed since the drop, yet the list still holds just the reports of the
        // first step: no further stay and no end.
        EXPECT_THAT(reports.reports, ElementsAre("begin:Enemy", "stay:Enemy")) << c.what;
        reports.reports.clear();
        c.restore(enemy);
        Frames(1, 0.02);
        EXPECT_THAT(reports.reports, ElementsAre("begin:Enemy", "stay:Enemy")) << c.what;
        // Both go before the next case, whose trigger would otherwise overlap the old turret and
        // enemy and record extra reports.
        world().DestroyImmediate(&turret);
        world().DestroyImmediate(&enemy);
    }
}

TEST_F(TriggerTest, DestroyedColliderSendsNoEnd) {
    Entity& turret = Trigger("Turret", {0, 0, 0}, 1);
    OverlapRecorder& reports = Recorder(turret);
    Entity& enemy = Body("Enemy", {0, 0, 0});
    Frames(1, 0.02);
    // Destroy does not take effect at once: the first of the three following frames still reports
    // a stay, which is the second one in the list. The other two frames report nothing.
    world().Destroy(&enemy);
    Frames(3, 0.02);
    EXPECT_THAT(reports.reports, ElementsAre("begin:Enemy", "stay:Enemy", "stay:Enemy"));
}

TEST_F(TriggerTest, LayersThatDoNotCollideReportNothing) {
    Physics2D& physics = engine().physics();
    Entity& tile = Trigger("Tile", {0, 0, 0}, 1);
    tile.SetLayer(physics.NameToLayer("UITile"));
    OverlapRecorder& reports = Recorder(tile);
    Entity& enemy = Body("Enemy", {0, 0, 0});
    enemy.SetLayer(physics.NameToLayer("Enemy"));
    Frames(2, 0.02);
    EXPECT_TRUE(reports.reports.empty());
}

TEST_F(TriggerTest, NoStepRunsAtTimeScaleZero) {
    Entity& turret = Trigger("Turret", {0, 0, 0}, 1);
    OverlapRecorder& reports = Recorder(turret);
    Body("Enemy", {0, 0, 0});
    Time::SetTimeScale(0);
    Frames(10);
    EXPECT_TRUE(reports.reports.empty());
    Time::SetTimeScale(1);
    // One frame gives one begin and one stay, so the ten frames at scale zero left no time to
    // catch up on.
    Frames(1, 0.02);
    EXPECT_THAT(reports.reports, ElementsAre("begin:Enemy", "stay:Enemy"));
}

// Each frame brings 2/30 s of game time, about 3.3 steps. That stays below the limit of five steps
// a frame, so no time is dropped and the total comes out at 100.
TEST_F(TriggerTest, DoubleGameSpeedAtThirtyFramesASecondRunsEveryStepOfItsGameTime) {
    Entity& turret = Trigger("Turret", {0, 0, 0}, 1);
    OverlapRecorder& reports = Recorder(turret);
    Body("Enemy", {0, 0, 0});
    Time::SetGameSpeed(2);
    Frames(30, 1.0 / 30);  // one real second: two seconds of game time, 100 steps of 0.02 s
    EXPECT_NEAR(engine().time().time, 2.0, 1e-4);
    EXPECT_EQ(reports.reports.size(), 101u) << "a begin and a stay report on each of the 100 steps";
}

// The box starts at x = 1.75, out of reach for a radius of 0.5 and within reach for 2, though
// neither entity moves.
TEST_F(TriggerTest, RadiusChangesTakeEffectAtTheNextStep) {
    Entity& turret = Trigger("Turret", {0, 0, 0}, 0.5f);
    OverlapRecorder& reports = Recorder(turret);
    Body("Enemy", {2, 0, 0});
    Frames(1, 0.02);
    EXPECT_TRUE(reports.reports.empty());
    turret.GetComponent<CircleCollider2D>()->radius = 2;
    Frames(1, 0.02);
    EXPECT_THAT(reports.reports, ElementsAre("begin:Enemy", "stay:Enemy"));
}

// Both begins are delivered before the first stay, so each unit is still active when its begin is
// due. Deactivating First during its stay does not cost Second its own stay in the same step. The
// next two steps find no active unit and report nothing.
TEST_F(TriggerTest, HandlersMayDeactivateEitherSideWhileReportsAreDelivered) {
    Entity& turret = Trigger("Turret", {0, 0, 0}, 2);
    OverlapRecorder& reports = Recorder(turret);
    Entity& first = Body("First", {0.5f, 0, 0});
    Entity& second = Body("Second", {-0.5f, 0, 0});
    reports.onStay = [](Collider2D& other) { other.entity().SetActive(false); };
    Frames(3, 0.02);
    EXPECT_FALSE(first.activeSelf());
    EXPECT_FALSE(second.activeSelf());
    EXPECT_THAT(reports.reports, ElementsAre("begin:First", "begin:Second", "stay:First", "stay:Second"));
}

TEST_F(TriggerTest, PointQueryFindsTheFirstColliderOnTheMaskedLayer) {
    Physics2D& physics = engine().physics();
    Entity& coin = Trigger("Coin", {1, 1, 0}, 0.3f);
    coin.SetLayer(physics.NameToLayer("Coin"));
    Entity& tile = Body("Tile", {1, 1, 0});
    tile.SetLayer(physics.NameToLayer("UITile"));
    Frames(1);
    const Collider2D* hit = physics.OverlapPoint({1.1f, 1.0f}, physics.GetMask({"Coin"}));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(&hit->entity(), &coin);
    EXPECT_EQ(&physics.OverlapPoint({1.1f, 1.0f}, physics.GetMask({"UITile"}))->entity(), &tile);
    EXPECT_EQ(physics.OverlapPoint({1.5f, 1.5f}, physics.GetMask({"Coin"})), nullptr);
    EXPECT_EQ(physics.OverlapPoint({1.1f, 1.0f}, physics.GetMask({"Enemy"})), nullptr);
}

// Colliders are searched by layer. What changes at run time — an entity's layer, the layer table —
// counts from the next step for overlaps and at once for point queries.
TEST_F(TriggerTest, LayersChangedAtRunTimeCountFromTheNextStep) {
    Physics2D& physics = engine().physics();
    const int tileLayer = physics.NameToLayer("UITile");
    const int enemyLayer = physics.NameToLayer("Enemy");
    const int coinLayer = physics.NameToLayer("Coin");
    Entity& turret = Trigger("Turret", {0, 0, 0}, 1);
    turret.SetLayer(physics.NameToLayer("Turret"));
    OverlapRecorder& reports = Recorder(turret);
    // Unit covers x from -0.05 to 0.45 and Other from -0.45 to 0.05. The point at 0 is therefore
    // in both, while 0.4 is in Unit alone, apart from the turret.
    Entity& unit = Body("Unit", {0.2f, 0, 0});
    unit.SetLayer(tileLayer);
    Entity& other = Body("Other", {-0.2f, 0, 0});
    other.SetLayer(enemyLayer);
    Frames(1, 0.02);
    EXPECT_THAT(reports.reports, ElementsAre("begin:Other", "stay:Other")) << "tiles and turrets never meet";

    reports.reports.clear();
    unit.SetLayer(enemyLayer);
    EXPECT_EQ(&physics.OverlapPoint({0, 0}, physics.GetMask({"Enemy"}))->entity(), &unit)
        << "the unit counts as an enemy at once, and was registered before the other";
    EXPECT_EQ(physics.OverlapPoint({0.4f, 0}, physics.GetMask({"UITile"})), nullptr);
    EXPECT_EQ(&physics.OverlapPoint({0.4f, 0}, physics.GetMask({"Enemy"}))->entity(), &unit);
    Frames(1, 0.02);
    EXPECT_THAT(reports.reports, ElementsAre("begin:Unit", "stay:Unit", "stay:Other"))
        << "the unit is still the earlier registered of the two bodies";

    reports.reports.clear();
    // Both pairs were open and still overlap, so the change of the table sends an end for each,
    // unlike switching a collider off.
    physics.SetLayersCollide(physics.NameToLayer("Turret"), enemyLayer, false);
    Frames(1, 0.02);
    EXPECT_THAT(reports.reports, ElementsAre("end:Unit", "end:Other"));

    reports.reports.clear();
    physics.SetLayersCollide(physics.NameToLayer("Turret"), enemyLayer, true);
    unit.SetLayer(coinLayer);
    unit.SetLayer(99);  // outside the table: never found, never paired
    Frames(1, 0.02);
    EXPECT_THAT(reports.reports, ElementsAre("begin:Other", "stay:Other"));
    // The turret covers this point too and has to be masked out, or it would be found instead of
    // nothing.
    EXPECT_EQ(physics.OverlapPoint({0.4f, 0}, ~physics.GetMask({"Turret"})), nullptr);
    unit.SetLayer(enemyLayer);
    // Unit is back on the enemy layer but has had no open pair since layer 99, so only Other's
    // pair has something to end.
    turret.SetLayer(tileLayer);  // the trigger itself moves to a layer that meets no enemy
    reports.reports.clear();
    Frames(1, 0.02);
    EXPECT_THAT(reports.reports, ElementsAre("end:Other"));
}

// Handles stays only: the physics learns that it has no begin or end handler and stops calling
// those, but keeps every stay coming, also after the component is switched off and on.
class StayCounter : public Component {
  public:
    int stays = 0;
    void OnTriggerStay2D(Collider2D& /*other*/) override { ++stays; }
};

TEST_F(TriggerTest, ComponentsWithoutAHandlerForAReportDoNotHideTheOthers) {
    Entity& turret = Trigger("Turret", {0, 0, 0}, 1);
    // Added before the recorder, so the recorder's begin reports have to get past a component that
    // does not handle them.
    auto* stays = turret.AddComponent<StayCounter>();
    OverlapRecorder& reports = Recorder(turret);
    Entity& enemy = Body("Enemy", {0, 0, 0});
    auto* enemyStays = enemy.AddComponent<StayCounter>();
    Frames(3, 0.02);
    EXPECT_EQ(stays->stays, 3);
    EXPECT_EQ(enemyStays->stays, 3);
    stays->SetEnabled(false);
    Frames(1, 0.02);
    stays->SetEnabled(true);
    enemy.SetActive(false);
    Frames(1, 0.02);
    enemy.SetActive(true);
    Frames(2, 0.02);
    // The turret's counter gets three stays, misses the one while it is off and gets two at the
    // end. The enemy's counter has that stay as well, which makes six. The recorder sees a second
    // begin because deactivating the enemy dropped the pair without an end.
    EXPECT_EQ(stays->stays, 5) << "no stay while switched off, none without the enemy";
    EXPECT_EQ(enemyStays->stays, 6) << "the enemy side stayed on while the turret's counter was off";
    EXPECT_THAT(reports.reports, ElementsAre("begin:Enemy", "stay:Enemy", "stay:Enemy", "stay:Enemy",
                                             "stay:Enemy", "begin:Enemy", "stay:Enemy", "stay:Enemy"));
}

// The pair has already begun when the counters arrive. They still get the stays of the next two
// steps, so having found no handler earlier must not be remembered for good.
TEST_F(TriggerTest, AHandlerAddedToAnEntityThatHadNoneGetsTheReports) {
    Entity& turret = Trigger("Turret", {0, 0, 0}, 1);
    Entity& enemy = Body("Enemy", {0, 0, 0});
    Frames(3, 0.02);  // no component of either side handles a report
    auto* turretStays = turret.AddComponent<StayCounter>();
    auto* enemyStays = enemy.AddComponent<StayCounter>();
    Frames(2, 0.02);
    EXPECT_EQ(turretStays->stays, 2);
    EXPECT_EQ(enemyStays->stays, 2);
}

// A collider that does not move itself still follows every change to where it stands: through
// its ancestors' moves, turns and scales, and a new parent. It starts at the origin, 5 away from
// the trigger; each change brings it into the trigger's reach.
TEST_F(TriggerTest, StillCollidersFollowTheirAncestors) {
    struct Case {
        const char* what;
        std::function<void(Entity& carrier, Entity& elsewhere)> change;
    };
    // The enemy keeps a local x of -2.5 under a carrier at 2.5. A carrier at 7.5 puts it at 5, and
    // turning or mirroring the carrier flips the offset to 2.5 + 2.5 = 5.
    const Case cases[] = {
        {"the parent moves",
         [](Entity& carrier, Entity&) {
             carrier.SetPosition({7.5f, 0, 0});
         }},
        {"the grandparent moves",
         [](Entity& carrier, Entity&) {
             carrier.parent()->SetPosition({5, 0, 0});
         }},
        {"the parent turns", [](Entity& carrier, Entity&) { carrier.SetRotation(180); }},
        {"the parent mirrors",
         [](Entity& carrier, Entity&) {
             carrier.SetLocalScale({-1, 1, 1});
         }},
        {"the grandparent grows the box",
         [](Entity& carrier, Entity&) {
             // The enemy's centre stays at the origin, since 18 times 2.5 and 18 times -2.5 cancel
             // out. Its half width grows from 0.25 to 4.5, past x = 4 where the trigger begins.
             carrier.parent()->SetLocalScale({18, 18, 1});
         }},
        {"a new parent",
         [](Entity& carrier, Entity& elsewhere) { carrier.GetChild(0)->SetParent(&elsewhere, false); }},
    };
    for (const Case& c : cases) {
        Entity* root = world().CreateEntity("Root");
        Entity* carrier = world().CreateEntity("Carrier", root);
        carrier->SetLocalPosition({2.5f, 0, 0});
        Entity* elsewhere = world().CreateEntity("Elsewhere");
        elsewhere->SetPosition({7.5f, 0, 0});
        Entity& enemy = Body("Enemy", {0, 0, 0});
        // Passing true keeps the enemy at the world origin, which gives it the local offset of
        // -2.5. The last case passes false to keep that offset, so the new parent at 7.5 carries
        // it to 5.
        enemy.SetParent(carrier, true);
        Entity& turret = Trigger("Turret", {5, 0, 0}, 1);
        OverlapRecorder& reports = Recorder(turret);
        // Lets the box stand still for several steps first, so the change has to be noticed on a
        // collider already at rest.
        Frames(3, 0.02);
        EXPECT_TRUE(reports.reports.empty()) << c.what;
        c.change(*carrier, *elsewhere);
        Frames(1, 0.02);
        EXPECT_THAT(reports.reports, ElementsAre("begin:Enemy", "stay:Enemy")) << c.what;
        world().DestroyImmediate(root);
        world().DestroyImmediate(elsewhere);
        world().DestroyImmediate(&turret);
    }
}

}  // namespace
}  // namespace td::test
