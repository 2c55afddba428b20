// Delivery of overlap reports when handlers change the world under the physics' feet, the order
// of reports, the fixed-step budget and the shapes' placement.

#include "platform/core/ContentError.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "support/EngineTest.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace td::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using ReportLog = std::vector<std::string>;

// Writes "Receiver<-kind:Other" to a log shared by every entity of a test, so the log shows the
// order of delivery across entities; a handler may act on the first begin it receives.
class SharedRecorder : public Component {
  public:
    // Must be set before the first report, since Write uses it unchecked; Recorded does so right
    // after adding the component.
    ReportLog* log = nullptr;
    std::function<void(Collider2D&)> onFirstBegin;

    void OnTriggerEnter2D(Collider2D& other) override {
        Write("begin", other);
        // std::exchange empties the member before the call, so a second begin finds no handler.
        // The handler runs from the returned temporary, so it may destroy the entity that owns
        // this recorder while it is still running; nothing here touches the recorder afterwards.
        if (onFirstBegin) std::exchange(onFirstBegin, nullptr)(other);
    }
    void OnTriggerStay2D(Collider2D& other) override { Write("stay", other); }
    void OnTriggerExit2D(Collider2D& other) override { Write("end", other); }

  private:
    void Write(const char* kind, const Collider2D& other) {
        log->push_back(entity().name() + "<-" + kind + ":" + other.entity().name());
    }
};

class TriggerDeliveryTest : public EngineTest {
  protected:
    // As long as one physics step, so Frames(n, kStep) runs n steps and each log line can be tied
    // to its step.
    static constexpr double kStep = 0.02;

    Entity& Range(const char* name, Vector3 at, float radius) {
        Entity& entity = Recorded(name, at);
        auto* circle = entity.AddComponent<CircleCollider2D>();
        circle->isTrigger = true;
        circle->radius = radius;
        return entity;
    }
    // Makes a plain box that reaches 0.25 to each side of its centre: at x = 0.5 it covers 0.25 to
    // 0.75.
    Entity& Unit(const char* name, Vector3 at) {
        Entity& entity = Recorded(name, at);
        entity.AddComponent<BoxCollider2D>()->size = {0.5f, 0.5f};
        return entity;
    }
    SharedRecorder& RecorderOf(Entity& entity) { return *entity.GetComponent<SharedRecorder>(); }

    ReportLog log;

  private:
    // Places the entity and gives it a recorder before the caller adds the collider, so the
    // collider stands at its final place from the start.
    Entity& Recorded(const char* name, Vector3 at) {
        Entity* entity = world().CreateEntity(name);
        entity->SetPosition(at);
        entity->AddComponent<SharedRecorder>()->log = &log;
        return *entity;
    }
};

// Zed is created first but sorts last by name, so an order by name would put Abe in front. All
// begins of a step come before its stays, and in each pair the trigger hears first. Neither unit
// is a trigger, so the two make no pair with each other.
TEST_F(TriggerDeliveryTest, ReportsFollowCreationOrderNotNames) {
    Range("Turret", {0, 0, 0}, 2);
    Unit("Zed", {0.5f, 0, 0});
    Unit("Abe", {-0.5f, 0, 0});
    Frames(1, kStep);
    EXPECT_THAT(
        log, ElementsAre("Turret<-begin:Zed", "Zed<-begin:Turret", "Turret<-begin:Abe", "Abe<-begin:Turret",
                         "Turret<-stay:Zed", "Zed<-stay:Turret", "Turret<-stay:Abe", "Abe<-stay:Turret"));
}

// The drop runs inside the first begin report. First then misses its own begin, the stays of that
// step and an end at the next, while the pair with Second goes on undisturbed: one begin and two
// stays for each side.
TEST_F(TriggerDeliveryTest, UnitDroppedByABeginHandlerGetsNothingMoreAndNoEnd) {
    struct Case {
        const char* what;
        std::function<void(World&, Entity&)> drop;
    };
    const Case cases[] = {
        {"destroyed at once", [](World& world, Entity& unit) { world.DestroyImmediate(&unit); }},
        {"deactivated", [](World&, Entity& unit) { unit.SetActive(false); }},
        {"collider disabled",
         [](World&, Entity& unit) { unit.GetComponent<BoxCollider2D>()->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        log.clear();
        Entity& turret = Range("Turret", {0, 0, 0}, 2);
        Entity& first = Unit("First", {0.5f, 0, 0});
        // In the case that destroys the unit at once, the reference first no longer names a living
        // entity, so the cleanup goes through this Ref instead of taking its address.
        const Ref<Entity> firstRef = &first;
        Entity& second = Unit("Second", {-0.5f, 0, 0});
        RecorderOf(turret).onFirstBegin = [&](Collider2D&) { c.drop(world(), first); };
        Frames(2, kStep);
        EXPECT_THAT(log, ElementsAre("Turret<-begin:First", "Turret<-begin:Second", "Second<-begin:Turret",
                                     "Turret<-stay:Second", "Second<-stay:Turret", "Turret<-stay:Second",
                                     "Second<-stay:Turret"))
            << c.what;
        // The cases share one world; a turret left over here would overlap the next one and add
        // lines to the log.
        world().DestroyImmediate(&turret);
        world().DestroyImmediate(&second);
        world().DestroyImmediate(firstRef.Get());
    }
}

// The handler destroys the entity whose report is being delivered. Both units are in reach, yet
// three steps leave a single line: First gets no begin, the pair with Second is not reported, and
// no stay or end follows.
TEST_F(TriggerDeliveryTest, TriggerThatDestroysItselfWhileReportedToStopsAtOnce) {
    Entity& turret = Range("Turret", {0, 0, 0}, 2);
    Unit("First", {0.5f, 0, 0});
    Unit("Second", {-0.5f, 0, 0});
    RecorderOf(turret).onFirstBegin = [&](Collider2D&) { world().DestroyImmediate(&turret); };
    Frames(3, kStep);
    EXPECT_THAT(log, ElementsAre("Turret<-begin:First"));
}

// What a handler creates or resizes is left out of the step being reported. Reinforcement would
// already lie within the old radius of 1, while FarAway covers x from 2.75 to 3.25 and needs the
// new radius of 4; both wait for the next step.
TEST_F(TriggerDeliveryTest, CollidersMadeOrResizedByAHandlerJoinAtTheNextStep) {
    Entity& turret = Range("Turret", {0, 0, 0}, 1);
    Unit("Scout", {0.5f, 0, 0});
    RecorderOf(turret).onFirstBegin = [&](Collider2D&) {
        Unit("Reinforcement", {-0.5f, 0, 0});
        turret.GetComponent<CircleCollider2D>()->radius = 4;
        Unit("FarAway", {3, 0, 0});
    };
    Frames(1, kStep);
    EXPECT_THAT(log, ElementsAre("Turret<-begin:Scout", "Scout<-begin:Turret", "Turret<-stay:Scout",
                                 "Scout<-stay:Turret"));
    log.clear();
    Frames(1, kStep);
    // Scout's pair already exists, so it gets no second begin, and its stays come first because
    // Scout was created first.
    EXPECT_THAT(log,
                ElementsAre("Turret<-begin:Reinforcement", "Reinforcement<-begin:Turret",
                            "Turret<-begin:FarAway", "FarAway<-begin:Turret", "Turret<-stay:Scout",
                            "Scout<-stay:Turret", "Turret<-stay:Reinforcement", "Reinforcement<-stay:Turret",
                            "Turret<-stay:FarAway", "FarAway<-stay:Turret"));
}

// The first step gives a begin and a stay, the second nothing because the trigger is inactive, and
// the third a begin and a stay again. The pair is forgotten on deactivation, so neither side hears
// an end.
TEST_F(TriggerDeliveryTest, ReactivatedTriggerBeginsAgainWithoutAnEnd) {
    Entity& turret = Range("Turret", {0, 0, 0}, 1);
    Unit("Enemy", {0, 0, 0});
    Frames(1, kStep);
    turret.SetActive(false);
    Frames(1, kStep);
    turret.SetActive(true);
    Frames(1, kStep);
    // Picks one receiver's lines in order, so the result does not depend on how the two sides
    // interleave.
    const auto reportsTo = [&](const std::string& receiver) {
        ReportLog received;
        std::copy_if(log.begin(), log.end(), std::back_inserter(received),
                     [&](const std::string& line) { return line.starts_with(receiver + "<-"); });
        return received;
    };
    EXPECT_THAT(reportsTo("Turret"), ElementsAre("Turret<-begin:Enemy", "Turret<-stay:Enemy",
                                                 "Turret<-begin:Enemy", "Turret<-stay:Enemy"));
    EXPECT_THAT(reportsTo("Enemy"), ElementsAre("Enemy<-begin:Turret", "Enemy<-stay:Turret",
                                                "Enemy<-begin:Turret", "Enemy<-stay:Turret"));
}

TEST_F(TriggerDeliveryTest, OverlappingTriggersMakeOnePairAndPlainCollidersNone) {
    Range("Left", {0, 0, 0}, 1);
    Range("Right", {1, 0, 0}, 1);
    // Wall and Crate overlap, shifted by only 0.1, but neither is a trigger. They stand clear of
    // Right, which ends at x = 2.
    Unit("Wall", {5, 0, 0});
    Unit("Crate", {5, 0.1f, 0});
    Frames(1, kStep);
    EXPECT_THAT(
        log, ElementsAre("Left<-begin:Right", "Right<-begin:Left", "Left<-stay:Right", "Right<-stay:Left"));
    EXPECT_EQ(engine().physics().PairCount(), 1u);
}

TEST_F(TriggerDeliveryTest, StepsFollowAccumulatedGameTimeUpToFivePerFrame) {
    Range("Turret", {0, 0, 0}, 1);
    Unit("Enemy", {0, 0, 0});
    // Counts steps by counting stays: the pair overlaps all the time, so Turret gets one stay for
    // each step that ran.
    const auto staysAfter = [&](int frames, double frameTime) {
        log.clear();
        Frames(frames, frameTime);
        return std::count(log.begin(), log.end(), "Turret<-stay:Enemy");
    };
    EXPECT_NEAR(staysAfter(60, kFrame), 50, 1) << "one second of 1/60 s frames";
    EXPECT_EQ(staysAfter(1, 0.1), 5) << "the longest frame the clock allows";
    Time::SetTimeScale(4);
    EXPECT_EQ(staysAfter(1, 0.1), 5) << "0.4 s of game time in one frame runs five steps and drops the rest";
    // Each frame now brings 4/60 s, about 3.3 steps and below the limit of five, so three frames
    // make 0.2 s or 10 steps. Had the dropped time been kept, each frame would run five steps, 15
    // in total.
    EXPECT_NEAR(staysAfter(3, kFrame), 10, 1) << "nothing carried over from the dropped time";
}

// A shape on a moved, turned and scaled entity, and points just inside and just outside it.
struct PlacementCase {
    const char* what;
    std::function<void(Entity&)> place;
    Vector2 inside;
    Vector2 outside;
};

// Names the case in test listings.
void PrintTo(const PlacementCase& placement, std::ostream* out) {
    *out << placement.what;
}

class ColliderPlacementTest : public EngineTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(ColliderPlacementTest, PointQueriesSeeTheShapeWhereTheEntityPutsIt) {
    Entity* entity = world().CreateEntity("Shape");
    GetParam().place(*entity);
    Frames(1, 0.02);
    // All bits are set, so the mask cannot be the reason for a miss.
    const int everyLayer = -1;
    EXPECT_NE(engine().physics().OverlapPoint(GetParam().inside, everyLayer), nullptr) << GetParam().what;
    EXPECT_EQ(engine().physics().OverlapPoint(GetParam().outside, everyLayer), nullptr) << GetParam().what;
}

// The last argument names the tests by index, since the texts in what contain spaces, which a test
// name must not have.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ColliderPlacementTest,
    ::testing::Values(PlacementCase{"circle scaled by the larger axis",
                                    [](Entity& e) {
                                        // The larger scale is 3 with its sign ignored, so the
                                        // radius becomes 3 in every direction: x = 2.9 is inside
                                        // although the x axis is scaled by only 2.
                                        e.SetLocalScale({2, -3, 1});
                                        e.AddComponent<CircleCollider2D>()->radius = 1;
                                    },
                                    {2.9f, 0},
                                    {3.1f, 0}},
                      PlacementCase{"circle offset on a turned entity",
                                    [](Entity& e) {
                                        e.SetPosition({10, 0, 0});
                                        // The quarter turn carries the offset (2, 0) to (0, 2), so
                                        // the centre is (10, 2) and the circle reaches y = 2.5.
                                        // The outside point is where the centre would be if the
                                        // rotation were ignored.
                                        e.SetRotation(90);
                                        auto* circle = e.AddComponent<CircleCollider2D>();
                                        circle->radius = 0.5f;
                                        circle->offset = {2, 0};
                                    },
                                    {10, 2.4f},
                                    {12, 0}},
                      PlacementCase{"box turned a quarter",
                                    [](Entity& e) {
                                        e.SetRotation(90);
                                        e.AddComponent<BoxCollider2D>()->size = {4, 1};
                                    },
                                    {0, 1.9f},
                                    {1.9f, 0}},
                      PlacementCase{"box under a scaled parent",
                                    [](Entity& e) {
                                        e.SetLocalScale({3, 1, 1});
                                        // The parent's scale acts on position and size alike: the
                                        // child stands at x = 3 and its box is 3 wide, from 1.5 to
                                        // 4.5.
                                        Entity* child = Engine::Get().world().CreateEntity("Child", &e);
                                        child->SetLocalPosition({1, 0, 0});
                                        child->AddComponent<BoxCollider2D>()->size = {1, 1};
                                    },
                                    {4.4f, 0.4f},
                                    {4.6f, 0}},
                      PlacementCase{"circle resized after it was registered",
                                    [](Entity& e) {
                                        auto* circle = e.AddComponent<CircleCollider2D>();
                                        circle->radius = 0.1f;
                                        circle->radius = 3;
                                    },
                                    {0, 2.9f},
                                    {0, 3.1f}}),
    [](const ::testing::TestParamInfo<PlacementCase>& param) { return std::to_string(param.index); });

// Under covers x from -0.25 to 0.25 and Over from -0.15 to 0.35, so the point at 0.05 lies in
// both.
TEST_F(TriggerDeliveryTest, PointQueryReturnsTheFirstCreatedOfSeveralHits) {
    Physics2D& physics = engine().physics();
    Unit("Under", {0, 0, 0});
    Unit("Over", {0.1f, 0, 0});
    Frames(1, kStep);
    const Collider2D* hit = physics.OverlapPoint({0.05f, 0}, physics.GetMask({"Default"}));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->entity().name(), "Under");
    EXPECT_EQ(physics.OverlapPoint({0.05f, 0}, 0), nullptr) << "an empty mask finds nothing";
}

// Both boxes cover x from 0.85 to 1.35 and reach into the trigger's radius of 1, so only their
// layers keep them out of the log. One layer is -1, below the table, the other 40, above it.
TEST_F(TriggerDeliveryTest, EntitiesOnLayersOutsideTheTableAreNeverFoundOrPaired) {
    Physics2D& physics = engine().physics();
    Range("Turret", {0, 0, 0}, 1);
    Unit("Stray", {1.1f, 0, 0}).SetLayer(physics.NameToLayer("NoSuchLayer"));
    Unit("Beyond", {1.1f, 0, 0}).SetLayer(40);
    Frames(1, kStep);
    const int everyLayer = -1;
    // x = 1.3 is in both boxes but outside the turret, which the full mask would otherwise find.
    EXPECT_EQ(physics.OverlapPoint({1.3f, 0}, everyLayer), nullptr);
    EXPECT_TRUE(log.empty());
}

TEST_F(TriggerDeliveryTest, LayerMatrixComesFromTheSettings) {
    const Physics2D& physics = engine().physics();
    struct Case {
        const char* a;
        const char* b;
        bool collide;
    };
    const Case cases[] = {{"UITile", "Enemy", false}, {"Enemy", "UITile", false},
                          {"Coin", "Missile", false}, {"Enemy", "Turret", true},
                          {"Enemy", "Missile", true}, {"Default", "Default", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(physics.LayersCollide(physics.NameToLayer(c.a), physics.NameToLayer(c.b)), c.collide)
            << c.a << " / " << c.b;
    }
    EXPECT_EQ(physics.LayerToName(physics.NameToLayer("Coin")), "Coin");
    EXPECT_EQ(physics.NameToLayer("NoSuchLayer"), -1);
    // Default is layer 0, whose bit is 1; the unknown name adds no bit.
    EXPECT_EQ(physics.GetMask({"Default", "NoSuchLayer"}), 1);
}

// The error's path is a JSON pointer to the offending value. An empty path stands for the document
// itself, a missing layers key is reported as if it were there, and the 7 is named by its index.
// For a bad ignore entry the path stops at the pair, even when only one of its names is unknown.
TEST_F(TriggerDeliveryTest, BadSettingsNameTheFileAndThePath) {
    struct Case {
        const char* json;
        const char* path;
    };
    const Case cases[] = {
        {R"([])", ""},
        {R"({"ignore": []})", "/layers"},
        {R"({"layers": ["Default", 7]})", "/layers/1"},
        {R"({"layers": ["Default"], "ignore": [["Default"]]})", "/ignore/0"},
        {R"({"layers": ["Default"], "ignore": [["Default", "Ghost"]]})", "/ignore/0"},
    };
    for (const Case& c : cases) {
        // A new object for each case leaves the engine's own layer table alone and lets no case
        // build on the one before.
        Physics2D physics(engine().time(), world());
        try {
            physics.LoadSettings(Json::parse(c.json), "Settings/Physics");
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const ContentError& error) {
            EXPECT_EQ(error.file(), "Settings/Physics") << c.json;
            EXPECT_EQ(error.jsonPath(), c.path) << c.json;
            EXPECT_THAT(error.what(), HasSubstr("Settings/Physics")) << c.json;
        }
    }
}

}  // namespace
}  // namespace td::test
