#include "support/EngineTest.h"
#include "support/Probe.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace td::test {
namespace {

using ::testing::ElementsAre;

class LifecycleTest : public EngineTest {
  protected:
    LifecycleTest() : EngineTest(&Probe::Register) {}
    void SetUp() override {
        EngineTest::SetUp();
        Journal().clear();
    }
};

TEST_F(LifecycleTest, CreationEnableStartUpdateDisableDestroyInOrder) {
    Entity* entity = world().CreateEntity("A");
    Probe* probe = entity->AddComponent<Probe>();
    EXPECT_THAT(Journal(), ElementsAre("probe.Awake", "probe.OnEnable"));

    Frames(1);
    EXPECT_THAT(Journal(), ElementsAre("probe.Awake", "probe.OnEnable", "probe.Start", "probe.Update",
                                       "probe.LateUpdate"));
    Journal().clear();

    entity->SetActive(false);
    Frames(1);
    EXPECT_THAT(Journal(), ElementsAre("probe.OnDisable"));
    Journal().clear();

    entity->SetActive(true);
    EXPECT_THAT(Journal(), ElementsAre("probe.OnEnable"));  // no second creation or start
    Journal().clear();

    const Ref<Probe> ref = probe;
    world().Destroy(entity);
    EXPECT_TRUE(ref) << "destroy waits for the end of the frame";
    Frames(1);
    EXPECT_THAT(Journal(),
                ElementsAre("probe.Update", "probe.LateUpdate", "probe.OnDisable", "probe.OnDestroy"));
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, EntityCreatedInactiveIsCreatedAtFirstActivation) {
    Entity* parent = world().CreateEntity("Parent");
    parent->SetActive(false);
    Entity* child = world().CreateEntity("Child", parent);
    child->AddComponent<Probe>();
    Frames(2);
    EXPECT_TRUE(Journal().empty());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());

    parent->SetActive(true);
    EXPECT_THAT(Journal(), ElementsAre("probe.Awake", "probe.OnEnable"));
    Frames(1);
    EXPECT_EQ(Journal().at(2), "probe.Start");
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesAndStartsWhenEnabled) {
    Entity* entity = world().CreateEntity("A");
    Probe* probe = entity->AddComponent<Probe>();
    probe->SetEnabled(false);
    Frames(1);
    EXPECT_THAT(Journal(), ElementsAre("probe.Awake", "probe.OnEnable", "probe.OnDisable"));
    Journal().clear();
    probe->SetEnabled(true);
    Frames(1);
    EXPECT_THAT(Journal(), ElementsAre("probe.OnEnable", "probe.Start", "probe.Update", "probe.LateUpdate"));
}

// A probe whose start activates another entity, as a spawner's start may take a unit from a pool.
class Waker : public Probe {
  public:
    void Start() override {
        Probe::Start();
        if (other) other->SetActive(true);
    }
};

// Entities made in this order, each with one probe (or a waker for "X"), then all deactivated
// before their first frame: their components wait for their start.
std::vector<Entity*> WaitingProbes(World& world, const std::vector<std::string>& labels) {
    std::vector<Entity*> entities;
    for (const std::string& label : labels) {
        Entity* entity = world.CreateEntity(label);
        Probe* probe = label == "X" ? entity->AddComponent<Waker>() : entity->AddComponent<Probe>();
        probe->label = label;
        probe->logUpdates = false;
        entities.push_back(entity);
    }
    for (Entity* entity : entities) entity->SetActive(false);
    return entities;
}

std::vector<std::string> Starts() {
    std::vector<std::string> starts;
    for (const std::string& line : Journal()) {
        if (line.ends_with(".Start")) starts.push_back(line.substr(0, line.size() - 6));
    }
    return starts;
}

TEST_F(LifecycleTest, ComponentDisabledBeforeItsStartStartsOnceWhenEnabledAgain) {
    const std::vector<Entity*> probes = WaitingProbes(world(), {"A"});
    Frames(3);
    EXPECT_TRUE(Starts().empty());
    probes[0]->SetActive(true);
    probes[0]->SetActive(false);
    Frames(2);
    EXPECT_TRUE(Starts().empty()) << "enabled and disabled again between two frames";
    probes[0]->SetActive(true);
    Frames(2);
    EXPECT_THAT(Starts(), ElementsAre("A"));
}

TEST_F(LifecycleTest, WaitingComponentsStartInTheOrderTheyWereFirstEnabled) {
    struct Case {
        const char* what;
        std::vector<std::string> made;      // creation order, all waiting
        std::vector<std::string> enabled;   // enabled again, in this order, before the frame
        const char* wakes;                  // the entity X's start activates, or null
        std::vector<std::string> expected;  // starts of that frame; "F" is made fresh in it
    };
    const std::vector<Case> cases = {
        {"returning before fresh", {"A"}, {"A"}, nullptr, {"A", "F"}},
        {"by first enabling, not by enabling again",
         {"A", "B", "C"},
         {"C", "A", "B"},
         nullptr,
         {"A", "B", "C", "F"}},
        {"woken with its turn ahead: in its turn", {"X", "W", "Y"}, {"X", "Y"}, "W", {"X", "W", "Y", "F"}},
        {"woken with its turn passed: after the rest",
         {"W", "X", "Y"},
         {"X", "Y"},
         "W",
         {"X", "Y", "F", "W"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world().DestroyAll();
        const std::vector<Entity*> entities = WaitingProbes(world(), c.made);
        auto byName = [&](const std::string& name) {
            for (Entity* e : entities)
                if (e->name() == name) return e;
            return static_cast<Entity*>(nullptr);
        };
        if (c.wakes) byName("X")->GetComponent<Waker>()->other = byName(c.wakes);
        Frames(1);
        Entity* fresh = world().CreateEntity("F");
        fresh->AddComponent<Probe>()->label = "F";
        fresh->GetComponent<Probe>()->logUpdates = false;
        for (const std::string& name : c.enabled) byName(name)->SetActive(true);
        Journal().clear();
        Frames(1);
        EXPECT_EQ(Starts(), c.expected);
    }
}

// An update that switches other entities on and off, as a spawner takes units from a pool.
class Switcher : public Component {
  public:
    std::vector<std::pair<Entity*, bool>> switches;
    void Update() override {
        for (auto [entity, active] : switches) entity->SetActive(active);
    }
};

std::string EntityName(int index) {
    std::string name = "e";
    name += std::to_string(index);
    return name;
}

std::vector<std::string> Updates() {
    std::vector<std::string> updates;
    for (const std::string& line : Journal()) {
        if (line.ends_with(".Update")) updates.push_back(line.substr(0, line.size() - 7));
    }
    return updates;
}

// The per-frame passes visit only entities active in the hierarchy, in creation order; the
// activity is read when a pass reaches an entity, so what an earlier update switches counts at
// once, also across a removal of destroyed entities that renumbers the rest.
TEST_F(LifecycleTest, UpdatesReachTheEntitiesActiveWhenThePassGetsToThem) {
    std::vector<Entity*> entities;
    for (int i = 0; i < 200; ++i) {
        Entity* entity = world().CreateEntity(EntityName(i));
        entity->AddComponent<Probe>()->label = entity->name();
        entity->SetTag(i % 2 ? "Odd" : "Even");
        entities.push_back(entity);
    }
    for (int i = 0; i < 200; i += 7) world().Destroy(entities[static_cast<size_t>(i)]);
    Frames(1);  // every probe starts; the destroyed ones go at the end of this frame
    entities[150]->SetActive(false);
    entities[180]->SetActive(false);
    auto* switcher = entities[100]->AddComponent<Switcher>();
    switcher->switches = {{entities[150], true},
                          {entities[120], false},
                          {entities[50], false},
                          {entities[180], true},
                          {entities[180], false}};
    Journal().clear();
    Frames(1);
    std::vector<std::string> expected;
    for (int i = 0; i < 200; ++i) {
        const bool destroyed = i % 7 == 0;
        if (destroyed || i == 120 || i == 180) continue;
        expected.push_back(EntityName(i));
    }
    EXPECT_EQ(Updates(), expected) << "e50 was updated before it was switched off; e150 is switched on "
                                      "before the pass reaches it; e120 off before; e180 on and off";

    switcher->switches.clear();
    Journal().clear();
    Frames(1);
    const std::vector<std::string> next = Updates();
    EXPECT_EQ(std::count(next.begin(), next.end(), "e50"), 0);
    EXPECT_EQ(std::count(next.begin(), next.end(), "e150"), 1);
    EXPECT_EQ(world().FindWithTag("Even"), entities[2]) << "e0 is gone";
    std::vector<Entity*> odd;
    world().FindAllWithTag("Odd", odd);
    EXPECT_EQ(odd.size(), 100u - 14u) << "without the destroyed odd ones";
}

// A component with no per-frame steps of its own.
class Inert : public Component {};

// An entity whose components all do nothing at a step is passed over at that step; a component
// added to it later, or one that had not run yet, gets its calls all the same.
TEST_F(LifecycleTest, EntitiesThatDoNothingEachFrameAreVisitedAgainWhenThatChanges) {
    Entity* entity = world().CreateEntity("A");
    entity->AddComponent<Inert>();
    auto* late = entity->AddComponent<Probe>();
    late->label = "late";
    late->SetEnabled(false);  // not yet known to do anything
    Frames(3);
    Journal().clear();
    late->SetEnabled(true);
    Frames(1);
    EXPECT_THAT(Journal(), ElementsAre("late.OnEnable", "late.Start", "late.Update", "late.LateUpdate"));

    Entity* other = world().CreateEntity("B");
    other->AddComponent<Inert>();
    Frames(3);  // B is known idle at every step by now
    Probe* added = other->AddComponent<Probe>();
    added->label = "added";
    Journal().clear();
    Frames(1);
    EXPECT_THAT(Journal(), ElementsAre("added.Start", "late.Update", "added.Update", "late.LateUpdate",
                                       "added.LateUpdate"));

    Entity* idle = world().CreateEntity("X");
    idle->AddComponent<Inert>();
    Probe* after = world().CreateEntity("Y")->AddComponent<Probe>();
    after->label = "after";
    Frames(2);  // X is known idle
    world().Destroy(idle);
    Frames(1);  // the removal renumbers Y into X's place: X's idle marks must not stay behind
    Journal().clear();
    Frames(1);
    EXPECT_THAT(Journal(), ElementsAre("late.Update", "added.Update", "after.Update", "late.LateUpdate",
                                       "added.LateUpdate", "after.LateUpdate"));
}

TEST_F(LifecycleTest, ChildrenGoWithTheirParentAndEveryRefReadsAsNone) {
    Entity* parent = world().CreateEntity("Parent");
    Entity* child = world().CreateEntity("Child", parent);
    Entity* grandchild = world().CreateEntity("Grandchild", child);
    const Ref<Entity> childRef = child;
    const Ref<Probe> probeRef = grandchild->AddComponent<Probe>();
    world().Destroy(parent);
    Frames(1);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(world().FindByPath("Parent"), nullptr);
}

TEST_F(LifecycleTest, DeactivatedEntityStillCountsAsPresent) {
    Entity* entity = world().CreateEntity("A");
    const Ref<Entity> ref = entity;
    entity->SetActive(false);
    Frames(1);
    EXPECT_TRUE(ref);
    EXPECT_EQ(world().FindWithTag("Untagged"), nullptr) << "find by tag sees active entities only";
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    Entity* entity = world().CreateEntity("A");
    const Ref<Entity> ref = entity;
    world().Destroy(entity, 0.5f);
    Frames(1);
    world().Destroy(entity, 0.5f);  // asking again, as a component may each frame, keeps the first time
    PlaySeconds(0.5 - 2 * kFrame);
    EXPECT_TRUE(ref);
    Frames(2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyInsideOnDestroyIsHonouredInTheSameFrame) {
    Entity* a = world().CreateEntity("A");
    Entity* b = world().CreateEntity("B");
    auto* probe = a->AddComponent<Probe>();
    probe->other = b;
    const Ref<Entity> refB = b;
    struct Chain : Component {
        Ref<Entity> next;
        void OnDestroy() override { Engine::Get().world().Destroy(next.Get()); }
    };
    a->AddComponent<Chain>()->next = b;
    world().Destroy(a);
    Frames(1);
    EXPECT_FALSE(refB);
}

TEST_F(LifecycleTest, ApplicationPauseAndQuitReachActiveComponents) {
    Entity* entity = world().CreateEntity("A");
    entity->AddComponent<Probe>()->logUpdates = false;
    Frames(1);
    Journal().clear();
    world().BroadcastApplicationPause(true);
    world().BroadcastApplicationPause(false);
    engine().Shutdown();
    EXPECT_THAT(Journal(), ElementsAre("probe.Pause", "probe.Resume", "probe.Quit", "probe.OnDisable",
                                       "probe.OnDestroy"));
}

TEST_F(LifecycleTest, TransformFollowsTheParent) {
    Entity* parent = world().CreateEntity("Parent");
    parent->SetPosition({2, 3, 0});
    parent->SetRotation(90);
    Entity* child = world().CreateEntity("Child", parent, 0);
    child->SetLocalPosition({1, 0, 0});
    const Vector3 world = child->position();
    EXPECT_NEAR(world.x, 2, 1e-5);
    EXPECT_NEAR(world.y, 4, 1e-5);
    child->SetUp({1, 0, 0});
    EXPECT_NEAR(child->up().x, 1, 1e-5);
    EXPECT_NEAR(child->up().y, 0, 1e-5);
    EXPECT_NEAR(child->rotation(), -90, 1e-4);
    child->SetParent(nullptr);
    EXPECT_NEAR(child->position().y, 4, 1e-5) << "the world position stays when the parent changes";
}

}  // namespace
}  // namespace td::test
