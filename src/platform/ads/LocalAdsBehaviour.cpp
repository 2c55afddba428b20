/*
 * Converts behaviours to names and back by searching one table in both directions, so the two
 * conversions cannot disagree.
 */
#include "platform/ads/LocalAdsBehaviour.h"

namespace td {
namespace {

struct BehaviourName {
    LocalAdsBehaviour behaviour;
    std::string_view name;
};

// A new behaviour needs a row here; without one it cannot be chosen by name and is reported as
// "unknown".
constexpr BehaviourName kBehaviourNames[] = {{LocalAdsBehaviour::Finish, "finish"},
                                             {LocalAdsBehaviour::Skip, "skip"},
                                             {LocalAdsBehaviour::Fail, "fail"},
                                             {LocalAdsBehaviour::NotReady, "not-ready"},
                                             {LocalAdsBehaviour::Unsupported, "unsupported"}};

}  // namespace

// The match is exact and case-sensitive: "not-ready" is found, while "Not-Ready" gives nullopt,
// which the caller must handle.
std::optional<LocalAdsBehaviour> LocalAdsBehaviourFromName(std::string_view name) {
    for (const BehaviourName& entry : kBehaviourNames) {
        if (entry.name == name) return entry.behaviour;
    }
    return std::nullopt;
}

std::string_view LocalAdsBehaviourName(LocalAdsBehaviour behaviour) {
    for (const BehaviourName& entry : kBehaviourNames) {
        if (entry.behaviour == behaviour) return entry.name;
    }
    return "unknown";
}

}  // namespace td
