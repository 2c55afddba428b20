// The delivery rules every callback list keeps (event bus, widget listeners, log sinks, the
// advertising results): what a delivery calls when subscribers come and go during it.
#include "platform/core/Observers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace td {
namespace {

// A list whose subscribers write their name into `calls` and may act on the list while called.
struct Board {
    // Deliveries carry an int, which the subscribers append to their name, so a call made in round
    // 1 can be told from the same subscriber's call in round 2.
    Observers<int> list;
    std::vector<std::string> calls;
    // Kept in the order of the Named calls and not shortened when a subscription is removed, so a
    // case can address subscriptions by position: ids[1] stays the second one made.
    std::vector<ObserverId> ids;

    ObserverId Named(const std::string& name, std::function<void(Board&)> act = {}) {
        // The callback holds a pointer to this Board, so the Board must not be moved or copied
        // once something has subscribed. Named may itself be called from inside a callback, while
        // the list is delivering.
        const ObserverId id = list.Add([this, name, act](int round) {
            calls.push_back(name + std::to_string(round));
            // The action is tied to round 1. Round 2 then shows its effects without repeating it,
            // and a nested delivery with another number cannot start a further one, which would
            // recurse without end.
            if (act && round == 1) act(*this);
        });
        ids.push_back(id);
        return id;
    }
    // Two deliveries: what the subscribers did in the first shows in the second.
    std::string Play() {
        // The record is not cleared between the two rounds, so one string covers both and a call
        // missing or added in either of them changes it.
        list.Notify(1);
        list.Notify(2);
        std::string out;
        for (const std::string& call : calls) out += (out.empty() ? "" : " ") + call;
        return out;
    }
};

// One rule as data: how to fill the list, and the exact text Play must return. A new rule needs
// only a new entry in the instantiation below.
struct DeliveryCase {
    const char* rule;
    std::function<void(Board&)> setup;
    const char* calls;  // in order, over a first and a second delivery
};

class ObserverDeliveryTest : public ::testing::TestWithParam<DeliveryCase> {};

TEST_P(ObserverDeliveryTest, CallsWhatTheRuleSays) {
    Board board;
    // The setup gets a Board made for this case alone, so ids[0] is its first subscription.
    GetParam().setup(board);
    EXPECT_EQ(board.Play(), GetParam().calls) << GetParam().rule;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ObserverDeliveryTest,
    ::testing::Values(DeliveryCase{"subscription order, a duplicate once per subscription",
                                   [](Board& b) {
                                       // Three subscriptions under two names. Merging the equal
                                       // ones would give "a1 b1", while the expected first round
                                       // is "a1 b1 a1".
                                       b.Named("a");
                                       b.Named("b");
                                       b.Named("a");
                                   },
                                   "a1 b1 a1 a2 b2 a2"},
                      DeliveryCase{"added during a delivery: first called by the next one",
                                   [](Board& b) {
                                       // The list grows while round 1 is being delivered. There is
                                       // no n1 in the expected text, as the new subscriber has to
                                       // wait for round 2, where it comes last.
                                       b.Named("a", [](Board& self) { self.Named("n"); });
                                       b.Named("b");
                                   },
                                   "a1 b1 a2 b2 n2"},
                      DeliveryCase{"removed during a delivery (itself or a later one): still called by it",
                                   [](Board& b) {
                                       // In round 1 "a" drops itself and "b" while its own
                                       // callback is still running. b1 is still expected, since
                                       // "b" was subscribed when the round began, and only "c" is
                                       // left for round 2.
                                       b.Named("a", [](Board& self) {
                                           self.list.Remove(self.ids[0]);
                                           self.list.Remove(self.ids[1]);
                                       });
                                       b.Named("b");
                                       b.Named("c");
                                   },
                                   "a1 b1 c1 c2"},
                      DeliveryCase{"everything removed during a delivery: it ends, the next calls nobody",
                                   [](Board& b) {
                                       // Emptying the list must not cut the running round short:
                                       // b1 still comes after the removal. Round 2 finds nobody,
                                       // so nothing follows it.
                                       b.Named("a", [](Board& self) { self.list.RemoveAll(); });
                                       b.Named("b");
                                   },
                                   "a1 b1"},
                      DeliveryCase{"a nested delivery runs to its end before the outer one goes on",
                                   [](Board& b) {
                                       // The inner round 7 calls the whole list, "a" included,
                                       // before the outer round reaches "b". That gives a1, then
                                       // a7 b7, then b1. The action is skipped in round 7, so the
                                       // nesting stops at one level.
                                       b.Named("a", [](Board& self) { self.list.Notify(7); });
                                       b.Named("b");
                                   },
                                   "a1 a7 b7 b1 a2 b2"},
                      DeliveryCase{"removing an unknown subscription does nothing",
                                   [](Board& b) {
                                       b.Named("a");
                                       // Neither number may hit the one real subscription: "a" has
                                       // to be called in both rounds.
                                       b.list.Remove(12345);
                                       b.list.Remove(0);
                                   },
                                   "a1 a2"}),
    [](const ::testing::TestParamInfo<DeliveryCase>& param) { return "Rule" + std::to_string(param.index); });

TEST(ObserverListTest, RemoveLastTakesTheLaterOfTwoEqualSubscriptions) {
    ObserverList<int> list;
    list.Add(1);
    list.Add(2);
    list.Add(1);
    // From 1, 2, 1 the third entry has to go, leaving 1, 2. Taking the first match instead would
    // leave 2, 1, so the order of what remains tells the two apart.
    list.RemoveLast([](int value) { return value == 1; });
    std::vector<int> seen;
    list.Deliver([&](int value) { seen.push_back(value); });
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    // Without a match the list keeps its size.
    list.RemoveLast([](int value) { return value == 3; });
    EXPECT_EQ(list.size(), 2u);
}

TEST(ObserverListTest, AListThatRefusesReentryIgnoresAnInnerDelivery) {
    ObserverList<std::function<void()>> list(Reentry::Ignore);
    int calls = 0;
    list.Add([&] {
        ++calls;
        // Were this inner delivery carried out, it would call this same callback again, and so on
        // without end.
        list.Deliver([](const std::function<void()>& each) { each(); });  // ignored
    });
    list.Deliver([](const std::function<void()>& each) { each(); });
    // A second outer delivery shows that the refusal lasts only while a delivery is running: one
    // call from each of the two makes 2.
    list.Deliver([](const std::function<void()>& each) { each(); });
    EXPECT_EQ(calls, 2);
}

TEST(ObserverListTest, IdsAreNeverZeroNorReused) {
    Observers<> list;
    const ObserverId first = list.Add([] {});
    // Removing before the second Add gives the list the chance to hand the same id out again. If
    // it did, whoever still held the old id could remove a stranger's subscription.
    list.Remove(first);
    const ObserverId second = list.Add([] {});
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(list.size(), 1u);
}

}  // namespace
}  // namespace td
