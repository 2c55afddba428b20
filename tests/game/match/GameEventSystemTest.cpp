/*
 * Checks the rules by which match events reach their subscribers: call order, duplicates, nested
 * raises, and changes made while a raise is running. The listeners write a line into one shared
 * list as their handlers run, and the tests compare that list with the exact order expected. The
 * events are reached through the class rather than an instance, so a subscription is not tied to a
 * test's own variables. For that reason the tests take off what they subscribed before they end,
 * by hand or by letting the component leave.
 */
#include "game/match/MatchTest.h"
#include "match/GameEventSystem.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace game::test {
namespace {

using ::testing::ElementsAre;

// One list for all listeners, so that calls on different objects can be put in a single order. It
// outlives a test, which is why SetUp clears it.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Has two handlers so that one object can be subscribed to the same event with different methods
// and the list tells them apart. It subscribes itself only when the flag is set; otherwise the
// test does it by hand.
class Listener : public td::Component {
  public:
    std::string label;
    void First() { Calls().push_back(label + ".first"); }
    void Second() { Calls().push_back(label + ".second"); }
    // Takes effect at the next OnEnable, so it must be called before the entity becomes active.
    void SubscribeOnEnable() { subscribeOnEnable = true; }
    bool subscribeOnEnable = false;
    void OnEnable() override {
        if (subscribeOnEnable) GameEventSystem::OnUnPauseGame.Subscribe<&Listener::First>(*this);
    }
    void OnDisable() override {
        if (subscribeOnEnable) GameEventSystem::OnUnPauseGame.Unsubscribe<&Listener::First>(*this);
    }
};

// Raises OnEndEditView from inside its OnPlaceTurrets handler, as the build grid does.
class NestingListener : public td::Component {
  public:
    // The two entries bracket the inner raise: what its handlers write must land between them.
    void PlaceTurrets() {
        Calls().push_back("setter.PlaceTurrets");
        GameEventSystem::BroadcastEndEditView();
        Calls().push_back("setter.after nested");
    }
};

// Destroys itself at once from its own OnCancelTurrets handler, and subscribes a newcomer.
class SelfDestroyingListener : public td::Component {
  public:
    Listener* newcomer = nullptr;
    // The order matters: the handler unsubscribes while the component still exists, then adds the
    // newcomer, and destroys its own entity last, since no member may be touched after that.
    void CancelTurrets() {
        Calls().push_back("turret.CancelTurrets");
        GameEventSystem::OnCancelTurrets.Unsubscribe<&SelfDestroyingListener::CancelTurrets>(*this);
        if (newcomer) GameEventSystem::OnCancelTurrets.Subscribe<&Listener::First>(*newcomer);
        td::Engine::Get().world().DestroyImmediate(&entity());
    }
};

class GameEventSystemTest : public MatchTest {
  protected:
    void SetUp() override {
        MatchTest::SetUp();
        Calls().clear();
    }
    // The component is added with its flag off, so a listener made here has no subscription until
    // the test gives it one.
    Listener& MakeListener(const std::string& label) {
        auto* listener = world().CreateEntity(label)->AddComponent<Listener>();
        listener->label = label;
        return *listener;
    }
};

TEST_F(GameEventSystemTest, RaisingWithoutSubscribersDoesNothing) {
    ASSERT_EQ(GameEventSystem::OnYouWin.SubscriptionCount(), 0u);
    GameEventSystem::BroadcastYouWin();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(GameEventSystemTest, HandlersRunInSubscriptionOrderInsideTheRaise) {
    Listener& a = MakeListener("a");
    Listener& b = MakeListener("b");
    // Listener a is subscribed on both sides of b, with different handlers, so the expected order
    // can come only from the sequence of subscriptions and not from grouping by object.
    GameEventSystem::OnYouWin.Subscribe<&Listener::Second>(a);
    GameEventSystem::OnYouWin.Subscribe<&Listener::First>(b);
    GameEventSystem::OnYouWin.Subscribe<&Listener::First>(a);
    GameEventSystem::BroadcastYouWin();
    EXPECT_THAT(Calls(), ElementsAre("a.second", "b.first", "a.first"));
    GameEventSystem::OnYouWin.Unsubscribe<&Listener::Second>(a);
    GameEventSystem::OnYouWin.Unsubscribe<&Listener::First>(b);
    GameEventSystem::OnYouWin.Unsubscribe<&Listener::First>(a);
    EXPECT_EQ(GameEventSystem::OnYouWin.SubscriptionCount(), 0u);
}

// The subscriptions are a, b, a. Taking a off once leaves a, b; had the earlier entry been
// removed, the order would be b, a.
TEST_F(GameEventSystemTest, ADuplicateRunsTwiceAndOneUnsubscribeRemovesTheLaterOne) {
    Listener& a = MakeListener("a");
    Listener& b = MakeListener("b");
    GameEventSystem::OnYouWin.Subscribe<&Listener::First>(a);
    GameEventSystem::OnYouWin.Subscribe<&Listener::First>(b);
    GameEventSystem::OnYouWin.Subscribe<&Listener::First>(a);
    GameEventSystem::BroadcastYouWin();
    EXPECT_THAT(Calls(), ElementsAre("a.first", "b.first", "a.first"));

    Calls().clear();
    GameEventSystem::OnYouWin.Unsubscribe<&Listener::First>(a);
    GameEventSystem::BroadcastYouWin();
    EXPECT_THAT(Calls(), ElementsAre("a.first", "b.first")) << "the earlier subscription of a stays first";

    Calls().clear();
    GameEventSystem::OnYouWin.Unsubscribe<&Listener::Second>(a);  // never subscribed: nothing changes
    GameEventSystem::BroadcastYouWin();
    EXPECT_THAT(Calls(), ElementsAre("a.first", "b.first"));
    // One subscription of a is left by now, so a single call clears it.
    GameEventSystem::OnYouWin.Unsubscribe<&Listener::First>(a);
    GameEventSystem::OnYouWin.Unsubscribe<&Listener::First>(b);
}

TEST_F(GameEventSystemTest, ANestedBroadcastRunsToItsEndBeforeTheOuterGoesOn) {
    auto* setter = world().CreateEntity("Setter")->AddComponent<NestingListener>();
    Listener& ui = MakeListener("ui");
    Listener& menu = MakeListener("menu");
    // The setter comes before the menu on the outer event, so the inner raise starts while the
    // menu is still waiting. Were the inner raise queued, "menu.first" would come before the ui
    // entries.
    GameEventSystem::OnPlaceTurrets.Subscribe<&NestingListener::PlaceTurrets>(*setter);
    GameEventSystem::OnPlaceTurrets.Subscribe<&Listener::First>(menu);
    GameEventSystem::OnEndEditView.Subscribe<&Listener::First>(ui);
    GameEventSystem::OnEndEditView.Subscribe<&Listener::Second>(ui);

    GameEventSystem::BroadcastPlaceTurrets();
    EXPECT_THAT(Calls(), ElementsAre("setter.PlaceTurrets", "ui.first", "ui.second", "setter.after nested",
                                     "menu.first"));
    GameEventSystem::OnPlaceTurrets.Unsubscribe<&NestingListener::PlaceTurrets>(*setter);
    GameEventSystem::OnPlaceTurrets.Unsubscribe<&Listener::First>(menu);
    GameEventSystem::OnEndEditView.Unsubscribe<&Listener::First>(ui);
    GameEventSystem::OnEndEditView.Unsubscribe<&Listener::Second>(ui);
}

// The first raise starts with turret1 and turret2. During it turret1 leaves and the newcomer joins
// at the end, so the second raise finds turret2 and then the newcomer.
TEST_F(GameEventSystemTest, ChangesDuringABroadcastCountFromTheNextOne) {
    auto* first = world().CreateEntity("Turret1")->AddComponent<SelfDestroyingListener>();
    Listener& other = MakeListener("turret2");
    Listener& newcomer = MakeListener("newcomer");
    first->newcomer = &newcomer;
    GameEventSystem::OnCancelTurrets.Subscribe<&SelfDestroyingListener::CancelTurrets>(*first);
    GameEventSystem::OnCancelTurrets.Subscribe<&Listener::Second>(other);

    GameEventSystem::BroadcastCancelTurrets();
    EXPECT_THAT(Calls(), ElementsAre("turret.CancelTurrets", "turret2.second"))
        << "the destroyed turret does not stop the others; the newcomer waits for the next raise";

    Calls().clear();
    GameEventSystem::BroadcastCancelTurrets();
    EXPECT_THAT(Calls(), ElementsAre("turret2.second", "newcomer.first"));
    // The destroyed turret needs no line here, as its handler already unsubscribed it.
    GameEventSystem::OnCancelTurrets.Unsubscribe<&Listener::Second>(other);
    GameEventSystem::OnCancelTurrets.Unsubscribe<&Listener::First>(newcomer);
}

TEST_F(GameEventSystemTest, AComponentDisabledAndEnabledAgainIsSubscribedOnce) {
    td::Entity* entity = world().CreateEntity("Listener");
    // The entity is switched off before the component is added, so that OnEnable does not run
    // until the label and the flag are set.
    entity->SetActive(false);
    auto* listener = entity->AddComponent<Listener>();
    listener->label = std::string("l");  // not a char* assignment: GCC 12 -O3 misreads it (-Wrestrict)
    listener->SubscribeOnEnable();
    // On, off, on makes two subscriptions and one removal, which leaves one. If OnDisable did not
    // unsubscribe, the raise below would write "l.first" twice.
    entity->SetActive(true);
    entity->SetActive(false);
    entity->SetActive(true);
    GameEventSystem::BroadcastUnPauseGame();
    EXPECT_THAT(Calls(), ElementsAre("l.first"));

    world().Destroy(entity);
    // Destroy is followed by a frame before the count is read, so that the removal has been
    // carried out and OnDisable has run.
    Frames(1);
    EXPECT_EQ(GameEventSystem::OnUnPauseGame.SubscriptionCount(), 0u) << "leaving removes the subscription";
}

}  // namespace
}  // namespace game::test
