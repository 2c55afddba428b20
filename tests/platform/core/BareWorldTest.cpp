// A world with only the systems a test gives it, no engine: the ground floor and a service run on
// their own, because components reach their systems through their world.
#include "platform/core/DelayedCalls.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace td {
namespace {

class Waiter : public Component {
  public:
    int steps = 0;
    Routine WaitASecond() {
        ++steps;
        co_await WaitForSeconds{1};
        ++steps;
    }
};

class Toucher : public Component {
  public:
    int entered = 0;
    void OnTriggerEnter2D(Collider2D&) override { ++entered; }
};

// The systems a world needs for its own steps; declared before the world so that they outlive it.
struct BareWorld {
    TimeState time;
    RoutineScheduler routines{time};
    DelayedCalls delayedCalls{time};
    World world;
    BareWorld() {
        world.services().Provide(time);
        world.services().Provide(routines);
        world.services().Provide(delayedCalls);
    }
    void Frame(double seconds) {
        time.BeginFrame(seconds);
        routines.ResumeAll();
    }
};

TEST(BareWorldTest, AComponentRunsItsRoutineOnTheWorldsOwnScheduler) {
    ASSERT_FALSE(Engine::Exists());
    BareWorld bare;
    auto* waiter = bare.world.CreateEntity("Waiter")->AddComponent<Waiter>();
    waiter->StartRoutine(waiter->WaitASecond());
    EXPECT_EQ(waiter->steps, 1);
    for (int frame = 0; frame < 49; ++frame) bare.Frame(0.02);
    EXPECT_EQ(waiter->steps, 1);
    bare.Frame(0.02);
    EXPECT_EQ(waiter->steps, 2);
}

TEST(BareWorldTest, TheWorldTellsItsListenersOfEachDeactivatedEntity) {
    BareWorld bare;
    Entity* parent = bare.world.CreateEntity("Parent");
    bare.world.CreateEntity("Child", parent);
    std::vector<std::string> told;
    bare.world.deactivated().Add([&](Entity& entity) { told.push_back(entity.name()); });
    parent->SetActive(false);
    EXPECT_EQ(told, (std::vector<std::string>{"Parent", "Child"}));
}

TEST(BareWorldTest, APhysicsGivenToTheWorldReportsOverlapsWithoutAnEngine) {
    BareWorld bare;
    Physics2D physics(bare.time, bare.world);
    bare.world.services().Provide(physics);
    Entity* area = bare.world.CreateEntity("Area");
    area->AddComponent<CircleCollider2D>()->isTrigger = true;
    auto* toucher = area->AddComponent<Toucher>();
    bare.world.CreateEntity("Visitor")->AddComponent<CircleCollider2D>();
    bare.time.BeginFrame(0.02);
    physics.Step();
    EXPECT_EQ(toucher->entered, 1);
    bare.world.DestroyAll();  // while the physics the colliders registered with still exists
}

TEST(BareWorldTest, ASystemTheWorldWasNotGivenIsAClearError) {
    World world;
    EXPECT_EQ(world.services().Find<Physics2D>(), nullptr);
    EXPECT_THROW(world.services().Get<Physics2D>(), std::logic_error);
}

}  // namespace
}  // namespace td
