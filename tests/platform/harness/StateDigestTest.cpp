// The state digest a recording takes every second sees what the dump shows: a change in only an
// enumeration, an entity or component reference, a list, a record or a read-only property changes
// it, as it changes the end-of-session digest of the whole dump; undoing the change restores it.

#include "platform/harness/StateDigest.h"

#include "platform/core/Registry.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace td::test {
namespace {

enum class Mood { Calm = 0, Angry = 1 };

struct Reward {
    int coins = 0;
    Mood mood = Mood::Calm;
};

class Holder : public Component {
  public:
    Mood mood = Mood::Calm;
    Ref<Entity> target;
    Ref<Holder> peer;
    std::vector<int> waves;
    std::vector<Ref<Entity>> targets;
    Reward reward;
    Mood hidden = Mood::Calm;  // shown only through the read-only property
    Mood Hidden() const { return hidden; }

    static void Register(Registry& registry) {
        registry.Enum<Mood>("Mood", {{"Calm", 0}, {"Angry", 1}});
        registry.Record<Reward>("Reward").Field("coins", &Reward::coins).Field("mood", &Reward::mood);
        registry.Component<Holder>("Holder")
            .Field("mood", &Holder::mood)
            .Field("target", &Holder::target)
            .Field("peer", &Holder::peer)
            .Field("waves", &Holder::waves)
            .Field("targets", &Holder::targets)
            .Field("reward", &Holder::reward)
            .Property("hidden", &Holder::Hidden);
    }
};

class StateDigestTest : public EngineTest {
  protected:
    StateDigestTest() : EngineTest(&Holder::Register) {}

    void SetUp() override {
        EngineTest::SetUp();
        // Two entities named "B" under different parents: a reference is told apart by its path.
        Entity* left = world().CreateEntity("Left");
        Entity* right = world().CreateEntity("Right");
        leftB = world().CreateEntity("B", left);
        rightB = world().CreateEntity("B", right);
        holder = world().CreateEntity("Holder")->AddComponent<Holder>();
        other = right->AddComponent<Holder>();
        holder->target = leftB;
        holder->peer = other;
        holder->waves = {3, 5};
        holder->targets = {leftB};
    }

  public:
    Entity* leftB = nullptr;
    Entity* rightB = nullptr;
    Holder* holder = nullptr;
    Holder* other = nullptr;
};

TEST_F(StateDigestTest, ADifferenceInOneEnumReferenceListRecordOrPropertyChangesTheDigest) {
    struct Case {
        const char* what;
        std::function<void(StateDigestTest&)> change;
        std::function<void(StateDigestTest&)> undo;
    };
    const std::vector<Case> cases = {
        {"an enumeration", [](auto& t) { t.holder->mood = Mood::Angry; },
         [](auto& t) { t.holder->mood = Mood::Calm; }},
        {"an entity reference to a namesake elsewhere", [](auto& t) { t.holder->target = t.rightB; },
         [](auto& t) { t.holder->target = t.leftB; }},
        {"an entity reference cleared", [](auto& t) { t.holder->target = nullptr; },
         [](auto& t) { t.holder->target = t.leftB; }},
        {"a component reference", [](auto& t) { t.holder->peer = t.holder; },
         [](auto& t) { t.holder->peer = t.other; }},
        {"a list element", [](auto& t) { t.holder->waves[1] = 6; }, [](auto& t) { t.holder->waves[1] = 5; }},
        {"a list's length", [](auto& t) { t.holder->waves.push_back(0); },
         [](auto& t) { t.holder->waves.pop_back(); }},
        {"a list of references", [](auto& t) { t.holder->targets[0] = t.rightB; },
         [](auto& t) { t.holder->targets[0] = t.leftB; }},
        {"a record's number", [](auto& t) { t.holder->reward.coins = 10; },
         [](auto& t) { t.holder->reward.coins = 0; }},
        {"a record's enumeration", [](auto& t) { t.holder->reward.mood = Mood::Angry; },
         [](auto& t) { t.holder->reward.mood = Mood::Calm; }},
        {"a read-only property", [](auto& t) { t.holder->hidden = Mood::Angry; },
         [](auto& t) { t.holder->hidden = Mood::Calm; }},
    };
    const uint64_t frameBefore = FrameDigest(engine());
    const uint64_t stateBefore = StateDigest(engine());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(*this);
        // The dump shows the change, and so does the digest taken every second.
        EXPECT_NE(StateDigest(engine()), stateBefore);
        EXPECT_NE(FrameDigest(engine()), frameBefore);
        c.undo(*this);
        EXPECT_EQ(FrameDigest(engine()), frameBefore);
    }
}

}  // namespace
}  // namespace td::test
