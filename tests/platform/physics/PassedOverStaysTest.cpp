// Stay reports that would do nothing are passed over without a call: to an entity known to have
// no handler, and to one whose only handler holds a ref while it has something (as a turret holds
// its target). These tests play the cases where passing over would be wrong: the hold ends
// without an end report, the entity gets another handler (between steps or from a handler in the
// middle of a step), the holding component goes, and entities come back from a template's kept
// instances with their fresh state.

#include "platform/core/Registry.h"
#include "platform/engine/Instantiate.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace td::test {
namespace {

constexpr double kStep = 0.02;

// Takes the first entity it stays with and then does nothing with stays while it holds one.
class Holder : public Component {
  public:
    Ref<Entity> held;
    int taken = 0;
    Holder() { StayIdleWhileSet(held); }
    void OnTriggerStay2D(Collider2D& other) override {
        if (held) return;
        held = &other.entity();
        ++taken;
    }
};

class StayLog : public Component {
  public:
    std::vector<const Entity*> others;
    std::function<void(Collider2D&)> onStay;
    void OnTriggerStay2D(Collider2D& other) override {
        others.push_back(&other.entity());
        if (onStay) onStay(other);
    }
};

// Counts its stays; a plain value, so that a kept instance is reset to a fresh one.
class StayCounter : public Component {
  public:
    int stays = 0;
    void OnTriggerStay2D(Collider2D& /*other*/) override { ++stays; }
};

void RegisterTestTypes(Registry& registry) {
    registry.Component<Holder>("TestHolder").Reusable();
    registry.Component<StayCounter>("TestStayCounter").Reusable();
}

class PassedOverStaysTest : public EngineTest {
  protected:
    PassedOverStaysTest() : EngineTest(&RegisterTestTypes) {}

    Entity& Range(const char* name, Vector3 at = {}) {
        Entity* entity = world().CreateEntity(name);
        entity->SetPosition(at);
        auto* circle = entity->AddComponent<CircleCollider2D>();
        circle->isTrigger = true;
        circle->radius = 1;
        return *entity;
    }
    Entity& Unit(const char* name, Vector3 at) {
        Entity* entity = world().CreateEntity(name);
        entity->SetPosition(at);
        entity->AddComponent<CircleCollider2D>()->radius = 0.2f;
        return *entity;
    }
    void Step() { engine().physics().RunStep(); }

    // A range whose holder has taken First, with Second in range too (after First in the order of
    // reports).
    struct Hold {
        Entity& range;
        Holder* holder;
        Entity& first;
        Entity& second;
    };
    Hold HoldingFirstOfTwo() {
        Entity& range = Range("Range");
        auto* holder = range.AddComponent<Holder>();
        Entity& first = Unit("First", {0.5f, 0, 0});
        Entity& second = Unit("Second", {-0.5f, 0, 0});
        Frames(3, kStep);
        EXPECT_EQ(holder->held.Get(), &first);
        return {range, holder, first, second};
    }
};

TEST_F(PassedOverStaysTest, AHolderWhoseHoldEndsWithoutAnEndReportTakesTheNextUnitAtTheVeryNextStep) {
    struct Case {
        const char* what;
        std::function<void(World&, Holder&, Entity& first)> endHold;
        bool firstStays;  // and is taken again, as the first in the order of reports
    };
    const Case cases[] = {
        {"the held unit destroyed",
         [](World& world, Holder&, Entity& first) { world.DestroyImmediate(&first); }, false},
        {"the hold dropped by the holder's own code",
         [](World&, Holder& holder, Entity&) { holder.held = nullptr; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto [range, holder, first, second] = HoldingFirstOfTwo();
        ASSERT_EQ(holder->held.Get(), &first);
        const Ref<Entity> firstRef = &first;
        ASSERT_EQ(holder->taken, 1);

        c.endHold(world(), *holder, first);
        Step();
        EXPECT_EQ(holder->held.Get(), c.firstStays ? &first : &second);
        EXPECT_EQ(holder->taken, 2);
        world().DestroyImmediate(&range);
        world().DestroyImmediate(&second);
        world().DestroyImmediate(firstRef.Get());
    }
}

// Another entity's handler ends the hold in the middle of a step: the holder, passed over for its
// pair before, is called again for its next pair of the same step and takes that unit.
TEST_F(PassedOverStaysTest, AHoldEndedByAHandlerInTheMiddleOfAStepFreesTheHolderForItsNextPair) {
    auto [range, holder, first, second] = HoldingFirstOfTwo();
    ASSERT_EQ(holder->held.Get(), &first);

    auto* firstLog = first.AddComponent<StayLog>();
    Step();
    ASSERT_EQ(firstLog->others, std::vector<const Entity*>{&range});
    // The range hears of First (passed over), then First, which ends the hold, then the range of
    // Second.
    firstLog->onStay = [&](Collider2D&) { holder->held = nullptr; };
    Step();
    EXPECT_EQ(holder->held.Get(), &second);
    EXPECT_EQ(holder->taken, 2);
}

// While the holder holds, any handler the entity gets is told of every stay, from the very step it
// arrives: also when a handler on the other side adds it between two pairs of the same step.
TEST_F(PassedOverStaysTest, AHandlerJoiningAHoldingEntityGetsEveryStayFromTheStepItArrives) {
    for (const bool duringAStep : {false, true}) {
        SCOPED_TRACE(duringAStep ? "added by a unit's handler" : "added between steps");
        auto [range, holder, first, second] = HoldingFirstOfTwo();
        ASSERT_EQ(holder->held.Get(), &first);

        StayLog* joined = nullptr;
        if (duringAStep) {
            // The range hears of First first, then First, then the range of Second.
            auto* giver = first.AddComponent<StayLog>();
            giver->onStay = [&](Collider2D& other) {
                if (!joined) joined = other.entity().AddComponent<StayLog>();
            };
            Step();
            ASSERT_NE(joined, nullptr);
            EXPECT_EQ(joined->others, std::vector<const Entity*>{&second}) << "the pair after its arrival";
        } else {
            joined = range.AddComponent<StayLog>();
        }
        joined->others.clear();
        Step();
        EXPECT_EQ(joined->others, (std::vector<const Entity*>{&first, &second}));
        EXPECT_EQ(holder->taken, 1);
        world().DestroyImmediate(&range);
        world().DestroyImmediate(&first);
        world().DestroyImmediate(&second);
    }
}

TEST_F(PassedOverStaysTest, AHolderRemovedFromItsEntityLeavesTheOtherSideItsReports) {
    Entity& range = Range("Range");
    auto* holder = range.AddComponent<Holder>();
    Entity& unit = Unit("Unit", {0.5f, 0, 0});
    auto* log = unit.AddComponent<StayLog>();
    Frames(3, kStep);
    ASSERT_EQ(holder->held.Get(), &unit);

    world().Destroy(holder);
    Frames(1, kStep);  // the holder is freed at the end of the frame
    log->others.clear();
    Frames(2, kStep);
    EXPECT_EQ(log->others, (std::vector<const Entity*>{&range, &range}));
    EXPECT_TRUE(range.KnownIdleAt(Component::kTriggerStay));
}

// Destroyed instances of templates made of reusable types come back with a fresh state. Two
// templates, one with a handler of stays and one without, swap the physics' places between their
// lives: each reused entity reads what it handles afresh and gets, or is passed over for, the very
// next report.
TEST_F(PassedOverStaysTest, EntitiesReusedFromKeptInstancesGetOrSkipTheirVeryNextStay) {
    const auto kept = [](const char* path, const char* components) {
        return EntityTemplate{.path = path,
                              .file = std::string(path) + ".json",
                              .root = Json::parse(std::string(R"({"components": [)") + components + "]}"),
                              .keptForTheRun = true};
    };
    constexpr const char* kTrigger =
        R"({"type": "CircleCollider2D", "fields": {"isTrigger": true, "radius": 1}})";
    const EntityTemplate bare = kept("Bare", kTrigger);
    const EntityTemplate counting =
        kept("Counting", (std::string(kTrigger) + R"(, {"type": "TestStayCounter"})").c_str());
    const EntityTemplate holding =
        kept("Holding", (std::string(kTrigger) + R"(, {"type": "TestHolder"})").c_str());
    // Each apart from the others, with a unit of its own in its range.
    const Vector3 places[3] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
    Entity* units[3];
    for (size_t i = 0; i < 3; ++i) units[i] = &Unit("Unit", places[i] + Vector3{0.3f, 0, 0});

    Entity* first[3] = {Instantiate(bare, places[0]), Instantiate(counting, places[1]),
                        Instantiate(holding, places[2])};
    Frames(3, kStep);
    ASSERT_EQ(first[1]->GetComponent<StayCounter>()->stays, 3);
    ASSERT_EQ(first[2]->GetComponent<Holder>()->held.Get(), units[2]);
    EXPECT_TRUE(first[0]->KnownIdleAt(Component::kTriggerStay));
    for (Entity* entity : first) world().Destroy(entity);
    Frames(1, kStep);

    // In the other order, so that each collider takes another's place in the physics.
    Entity* holder = Instantiate(holding, places[2]);
    Entity* counter = Instantiate(counting, places[1]);
    Entity* idle = Instantiate(bare, places[0]);
    ASSERT_EQ(holder, first[2]) << "reused";
    ASSERT_EQ(counter, first[1]) << "reused";
    ASSERT_EQ(idle, first[0]) << "reused";
    EXPECT_FALSE(idle->KnownIdleAt(Component::kTriggerStay)) << "a reused entity starts knowing nothing";
    Step();
    EXPECT_EQ(counter->GetComponent<StayCounter>()->stays, 1);
    EXPECT_EQ(holder->GetComponent<Holder>()->held.Get(), units[2])
        << "its fresh hold is empty: it takes again";
    EXPECT_EQ(holder->GetComponent<Holder>()->taken, 1);
    EXPECT_TRUE(idle->KnownIdleAt(Component::kTriggerStay));
    Step();
    EXPECT_EQ(counter->GetComponent<StayCounter>()->stays, 2);
}

}  // namespace
}  // namespace td::test
