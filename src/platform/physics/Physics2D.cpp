#include "platform/physics/Physics2D.h"

#include "platform/core/ContentError.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace td {
namespace {

constexpr double kStepEpsilon = 1e-9;

uint8_t IdleTriggerSteps(const Entity& entity) {
    uint8_t steps = 0;
    for (const Component::TriggerStep step :
         {Component::kTriggerEnter, Component::kTriggerStay, Component::kTriggerExit}) {
        if (entity.KnownIdleAt(step)) steps |= step;
    }
    return steps;
}

// Circles against circles and boxes are the common cases (ranges and units): test them directly;
// anything else goes through Box2D's general distance test.
bool CircleOverlapsPolygon(const b2CircleShape& circle, const b2Transform& circleTransform,
                           const b2PolygonShape& polygon, const b2Transform& polygonTransform) {
    const b2Vec2 center = b2MulT(polygonTransform, b2Mul(circleTransform, circle.m_p));
    const float radius = circle.m_radius + polygon.m_radius;
    // Separating axis over the polygon's faces, then the nearest vertex region.
    float separation = -b2_maxFloat;
    int32 face = 0;
    for (int32 i = 0; i < polygon.m_count; ++i) {
        const float s = b2Dot(polygon.m_normals[i], center - polygon.m_vertices[i]);
        if (s > radius) return false;
        if (s > separation) {
            separation = s;
            face = i;
        }
    }
    if (separation < b2_epsilon) return true;
    const b2Vec2 v1 = polygon.m_vertices[face];
    const b2Vec2 v2 = polygon.m_vertices[face + 1 < polygon.m_count ? face + 1 : 0];
    if (b2Dot(center - v1, v2 - v1) <= 0) return b2DistanceSquared(center, v1) <= radius * radius;
    if (b2Dot(center - v2, v1 - v2) <= 0) return b2DistanceSquared(center, v2) <= radius * radius;
    return true;
}

bool ShapesOverlap(const b2Shape& a, const b2Transform& ta, const b2Shape& b, const b2Transform& tb) {
    if (a.GetType() == b2Shape::e_circle && b.GetType() == b2Shape::e_circle) {
        const auto& ca = static_cast<const b2CircleShape&>(a);
        const auto& cb = static_cast<const b2CircleShape&>(b);
        const float radius = ca.m_radius + cb.m_radius;
        return b2DistanceSquared(b2Mul(ta, ca.m_p), b2Mul(tb, cb.m_p)) <= radius * radius;
    }
    if (a.GetType() == b2Shape::e_circle && b.GetType() == b2Shape::e_polygon) {
        return CircleOverlapsPolygon(static_cast<const b2CircleShape&>(a), ta,
                                     static_cast<const b2PolygonShape&>(b), tb);
    }
    if (a.GetType() == b2Shape::e_polygon && b.GetType() == b2Shape::e_circle) {
        return CircleOverlapsPolygon(static_cast<const b2CircleShape&>(b), tb,
                                     static_cast<const b2PolygonShape&>(a), ta);
    }
    return b2TestOverlap(&a, 0, &b, 0, ta, tb);
}

}  // namespace

// Collects, for a collider whose fat bounds changed, the candidates it makes in one tree.
class Physics2D::CandidateFinder {
  public:
    CandidateFinder(Physics2D& physics, uint32_t slot, const b2DynamicTree& tree)
        : physics_(physics), slot_(slot), self_(physics.proxies_[slot]), tree_(tree) {}

    bool QueryCallback(int treeProxy) {
        const auto slot = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tree_.GetUserData(treeProxy)));
        const Proxy& other = physics_.proxies_[slot];
        if (slot == slot_ || (!self_.trigger && !other.trigger)) return true;
        if (self_.serial < other.serial) {
            physics_.fresh_.push_back({self_.serial, other.serial, slot_, slot});
        } else {
            physics_.fresh_.push_back({other.serial, self_.serial, slot, slot_});
        }
        return true;
    }

  private:
    Physics2D& physics_;
    const uint32_t slot_;
    const Proxy& self_;
    const b2DynamicTree& tree_;
};

Physics2D::Physics2D(const TimeState& time, World& world) : time_(time), world_(world) {
    layerNames_.fill("");
    layerNames_[0] = "Default";
    collisionMasks_.fill(0xFFFFFFFFu);
    proxies_.reserve(1024);
    freeSlots_.reserve(1024);
    moved_.reserve(1024);
    fresh_.reserve(4096);
    candidates_.MakeRoom(4096);
    nextCandidates_.MakeRoom(4096);
    current_.MakeRoom(4096);
    ended_.MakeRoom(4096);
}

Physics2D::~Physics2D() = default;

void Physics2D::LoadSettings(const Json& settings, const std::string& file) {
    auto fail = [&](const std::string& path, const std::string& problem) {
        throw ContentError(file, path, problem);
    };
    if (!settings.is_object()) fail("", "expected an object {\"layers\": [...], \"ignore\": [...]}");
    const auto layers = settings.find("layers");
    if (layers == settings.end() || !layers->is_array() || layers->size() > kLayerCount) {
        fail("/layers", fmt::format("expected an array of at most {} layer names", kLayerCount));
    }
    layerNames_.fill("");
    for (size_t i = 0; i < layers->size(); ++i) {
        if (!(*layers)[i].is_string()) fail(fmt::format("/layers/{}", i), "expected a layer name (or \"\")");
        layerNames_[i] = (*layers)[i].get<std::string>();
    }
    collisionMasks_.fill(0xFFFFFFFFu);
    candidatesStale_ = true;
    if (const auto ignore = settings.find("ignore"); ignore != settings.end()) {
        if (!ignore->is_array()) fail("/ignore", "expected an array of [layer, layer] pairs");
        for (size_t i = 0; i < ignore->size(); ++i) {
            const Json& pair = (*ignore)[i];
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                fail(fmt::format("/ignore/{}", i), "expected [\"LayerA\", \"LayerB\"]");
            }
            const int a = NameToLayer(pair[0].get<std::string>());
            const int b = NameToLayer(pair[1].get<std::string>());
            if (a < 0 || b < 0) fail(fmt::format("/ignore/{}", i), "names a layer that is not in \"layers\"");
            SetLayersCollide(a, b, false);
        }
    }
}

int Physics2D::NameToLayer(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i) {
        if (layerNames_[static_cast<size_t>(i)] == name) return i;
    }
    return -1;
}

const std::string& Physics2D::LayerToName(int layer) const {
    static const std::string none;
    if (layer < 0 || layer >= kLayerCount) return none;
    return layerNames_[static_cast<size_t>(layer)];
}

int Physics2D::GetMask(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    for (const std::string_view name : names) {
        if (const int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

bool Physics2D::LayersCollide(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) return false;
    return (collisionMasks_[static_cast<size_t>(a)] >> b) & 1u;
}

void Physics2D::SetLayersCollide(int a, int b, bool collide) {
    const auto set = [&](int from, int to) {
        uint32_t& mask = collisionMasks_[static_cast<size_t>(from)];
        mask = collide ? mask | (1u << to) : mask & ~(1u << to);
    };
    set(a, b);
    set(b, a);
    candidatesStale_ = true;
}

int Physics2D::TreeOf(int layer) {
    return layer >= 0 && layer < kLayerCount ? layer : kUnsearchedTree;
}

uint32_t Physics2D::TakeSlot() {
    if (freeSlots_.empty()) {
        proxies_.emplace_back();
        return static_cast<uint32_t>(proxies_.size() - 1);
    }
    const uint32_t slot = freeSlots_.back();
    freeSlots_.pop_back();
    return slot;
}

void Physics2D::Queue(uint32_t slot) {
    Proxy& proxy = proxies_[slot];
    if (proxy.queued) return;
    proxy.queued = true;
    moved_.push_back(slot);
}

void Physics2D::CopyPlacement(const Collider2D& collider, Proxy& proxy) const {
    proxy.fat = trees_[static_cast<size_t>(proxy.tree)].GetFatAABB(proxy.treeProxy);
    const b2Shape& shape = collider.Shape();
    proxy.circle = shape.GetType() == b2Shape::e_circle;
    if (proxy.circle) {
        const auto& circle = static_cast<const b2CircleShape&>(shape);
        proxy.centre = b2Mul(collider.stepTransform_, circle.m_p);
        proxy.radius = circle.m_radius;
    }
}

void Physics2D::PlaceProxy(Collider2D& collider) {
    const int tree = TreeOf(collider.entity().layer());
    Proxy& proxy = proxies_[collider.slot_];
    collider.tree_ = tree;
    collider.proxyIndex_ = trees_[static_cast<size_t>(tree)].CreateProxy(
        collider.stepBounds_, reinterpret_cast<void*>(static_cast<uintptr_t>(collider.slot_)));
    collider.lastPosition_ = collider.stepTransform_.p;
    ++proxyCounts_[static_cast<size_t>(tree)];
    proxy.tree = static_cast<int8_t>(tree);
    proxy.treeProxy = collider.proxyIndex_;
    proxy.trigger = collider.isTrigger;
    if (proxy.trigger) ++triggerCounts_[static_cast<size_t>(tree)];
    CopyPlacement(collider, proxy);
    Queue(collider.slot_);
}

void Physics2D::Add(Collider2D& collider) {
    if (collider.proxyIndex_ >= 0) return;
    collider.serial_ = nextSerial_++;
    collider.UpdatePlacement(true);
    collider.slot_ = TakeSlot();
    Proxy& proxy = proxies_[collider.slot_];
    proxy.collider = &collider;
    proxy.serial = collider.serial_;
    // Read at each registration: an entity reused from a template's kept instances, whose
    // colliders were dropped with it, starts again knowing nothing.
    proxy.idleSteps = IdleTriggerSteps(collider.entity());
    PlaceProxy(collider);
    ++colliderCount_;
}

void Physics2D::Remove(Collider2D& collider) {
    if (collider.proxyIndex_ < 0) return;
    const auto tree = static_cast<size_t>(collider.tree_);
    trees_[tree].DestroyProxy(collider.proxyIndex_);
    --proxyCounts_[tree];
    Proxy& proxy = proxies_[collider.slot_];
    if (proxy.trigger) --triggerCounts_[tree];
    // A slot waiting in moved_ stays marked so, for whichever collider takes it next.
    const bool queued = proxy.queued;
    proxy = Proxy{};
    proxy.queued = queued;
    freeSlots_.push_back(collider.slot_);
    collider.proxyIndex_ = -1;
    --colliderCount_;
    ++removals_;
    // Its pairs and candidates simply stop: no end is reported (see Live).
}

void Physics2D::Step() {
    if (time_.timeScale <= 0 || time_.deltaTime <= 0) return;
    accumulator_ += time_.deltaTime;
    int steps = 0;
    while (accumulator_ + kStepEpsilon >= Time::fixedDeltaTime && steps < kMaximumStepsPerFrame) {
        accumulator_ -= Time::fixedDeltaTime;
        RunStep();
        ++steps;
    }
    if (steps == kMaximumStepsPerFrame) accumulator_ = std::fmod(accumulator_, Time::fixedDeltaTime);
}

void Physics2D::RunStep() {
    RefreshProxies();
    FindNewCandidates();
    FindPairs();
    Deliver();
}

void Physics2D::RefreshProxies() {
    for (uint32_t slot = 0; slot < proxies_.size(); ++slot) {
        Proxy& proxy = proxies_[slot];
        if (proxy.serial == 0) continue;
        Collider2D& collider = *proxy.collider;
        const bool placementChanged = collider.UpdatePlacement(false);
        if (TreeOf(collider.entity().layer()) != collider.tree_) {
            // Its entity changed layer: the same registration, in the new layer's tree.
            const auto tree = static_cast<size_t>(collider.tree_);
            trees_[tree].DestroyProxy(collider.proxyIndex_);
            --proxyCounts_[tree];
            if (proxy.trigger) --triggerCounts_[tree];
            PlaceProxy(collider);
            continue;
        }
        if (collider.isTrigger != proxy.trigger) {
            // It became or stopped being a trigger: its candidates are to be found again.
            proxy.trigger = collider.isTrigger;
            triggerCounts_[static_cast<size_t>(proxy.tree)] += proxy.trigger ? 1 : -1;
            Queue(slot);
        }
        if (!placementChanged) continue;
        const b2Vec2 moved = collider.stepTransform_.p - collider.lastPosition_;
        collider.lastPosition_ = collider.stepTransform_.p;
        CopyPlacement(collider, proxy);
        if (FitsItsFatBounds(proxy, collider.stepBounds_)) continue;
        // The movement since the last step stretches the fat box ahead, so a collider moving
        // steadily is re-inserted into the tree only now and then.
        const b2Vec2 lead{std::clamp(kLeadSteps * moved.x, -kMaximumLead, kMaximumLead),
                          std::clamp(kLeadSteps * moved.y, -kMaximumLead, kMaximumLead)};
        b2DynamicTree& tree = trees_[static_cast<size_t>(proxy.tree)];
        tree.MoveProxy(proxy.treeProxy, collider.stepBounds_, lead);
        proxy.fat = tree.GetFatAABB(proxy.treeProxy);
        Queue(slot);
    }
}

// The bounds lie in the fat ones, which are not much larger than a collider standing there, or
// moving, needs (after a jump, or once the collider has shrunk or stopped, they shrink again).
bool Physics2D::FitsItsFatBounds(const Proxy& proxy, const b2AABB& bounds) {
    constexpr float kSlack = b2_aabbExtension + b2_aabbMultiplier * kMaximumLead + 4 * b2_aabbExtension;
    const b2AABB& fat = proxy.fat;
    return fat.Contains(bounds) && bounds.lowerBound.x - fat.lowerBound.x <= kSlack &&
           bounds.lowerBound.y - fat.lowerBound.y <= kSlack &&
           fat.upperBound.x - bounds.upperBound.x <= kSlack &&
           fat.upperBound.y - bounds.upperBound.y <= kSlack;
}

void Physics2D::FindNewCandidates() {
    fresh_.clear();
    if (candidatesStale_) {
        // Which layers meet changed: every collider looks for its candidates again (those kept
        // are held to the new matrix).
        candidatesStale_ = false;
        for (uint32_t slot = 0; slot < proxies_.size(); ++slot) {
            if (proxies_[slot].serial != 0) Queue(slot);
        }
    }
    for (const uint32_t slot : moved_) {
        Proxy& proxy = proxies_[slot];
        proxy.queued = false;
        proxy.searched = true;
        if (proxy.serial == 0 || proxy.tree == kUnsearchedTree) continue;
        const uint32_t meets = collisionMasks_[static_cast<size_t>(proxy.tree)];
        for (int layer = 0; layer < kLayerCount; ++layer) {
            const auto tree = static_cast<size_t>(layer);
            if (!((meets >> layer) & 1u) || proxyCounts_[tree] == 0) continue;
            // A collider that is no trigger meets only triggers.
            if (!proxy.trigger && triggerCounts_[tree] == 0) continue;
            CandidateFinder finder(*this, slot, trees_[tree]);
            trees_[tree].Query(&finder, proxy.fat);
        }
    }
    // Two colliders that both moved find each other twice.
    std::sort(fresh_.begin(), fresh_.end());
    fresh_.erase(
        std::unique(fresh_.begin(), fresh_.end(), [](const Pair& x, const Pair& y) { return x.SameAs(y); }),
        fresh_.end());
}

bool Physics2D::MayMeet(const Proxy& first, const Proxy& second) const {
    if (first.tree == kUnsearchedTree || second.tree == kUnsearchedTree) return false;
    if (!first.trigger && !second.trigger) return false;
    if (!((collisionMasks_[static_cast<size_t>(first.tree)] >> second.tree) & 1u)) return false;
    return b2TestOverlap(first.fat, second.fat);
}

// Circles (ranges, units, missiles) are tested here; other shapes go through ShapesOverlap, the
// trigger first, the earlier registered one of two triggers, as it always was.
bool Physics2D::Overlap(const Proxy& first, const Proxy& second) {
    if (first.circle && second.circle) [[likely]] {
        const float radius = first.radius + second.radius;
        return b2DistanceSquared(first.centre, second.centre) <= radius * radius;
    }
    return OverlapOfShapes(first, second);
}

bool Physics2D::OverlapOfShapes(const Proxy& first, const Proxy& second) {
    const Proxy& tester = first.trigger ? first : second;
    const Proxy& tested = first.trigger ? second : first;
    return ShapesOverlap(tester.collider->Shape(), tester.collider->stepTransform_, tested.collider->Shape(),
                         tested.collider->stepTransform_);
}

void Physics2D::FindPairs() {
    const size_t most = candidates_.size() + fresh_.size();
    nextCandidates_.Clear();
    nextCandidates_.MakeRoom(most);
    current_.Clear();
    current_.MakeRoom(most);
    ended_.Clear();
    ended_.MakeRoom(most);
    const auto test = [&](const Pair& candidate) {
        const Proxy& first = proxies_[candidate.slotA];
        const Proxy& second = proxies_[candidate.slotB];
        // A collider dropped since the last step ends its pairs without a report.
        if (first.serial != candidate.a || second.serial != candidate.b) return;
        const bool overlapped = candidate.flag;
        const bool meet = (!first.searched && !second.searched) || MayMeet(first, second);
        const bool overlaps = meet && Overlap(first, second);
        if (overlapped && !overlaps) ended_.Push(candidate, false);
        if (!meet) return;
        nextCandidates_.Push(candidate, overlaps);
        if (overlaps) current_.Push(candidate, !overlapped);
    };
    // Both lists are sorted: walk them together, so the pairs come out in registration order.
    const Pair* kept = candidates_.begin();
    const Pair* const keptEnd = candidates_.end();
    for (const Pair& found : fresh_) {
        while (kept != keptEnd && *kept < found) test(*kept++);
        if (kept != keptEnd && kept->SameAs(found)) {
            test(*kept++);
        } else {
            test(found);
        }
    }
    while (kept != keptEnd) test(*kept++);
    candidates_.Swap(nextCandidates_);
    for (const uint32_t slot : moved_) proxies_[slot].searched = false;
    moved_.clear();
}

Collider2D* Physics2D::Live(uint32_t slot, uint64_t serial) const {
    const Proxy& proxy = proxies_[slot];
    return proxy.serial == serial ? proxy.collider : nullptr;
}

template <Physics2D::Report report>
bool Physics2D::Send(Collider2D& self, uint32_t selfSlot, uint64_t selfSerial, Collider2D& other,
                     uint32_t otherSlot, uint64_t otherSerial) {
    constexpr Component::TriggerStep step = report == Report::Begin  ? Component::kTriggerEnter
                                            : report == Report::Stay ? Component::kTriggerStay
                                                                     : Component::kTriggerExit;
    Entity& entity = self.entity();
    bool idle = true;
    size_t handlers = 0;
    const Ref<Entity>* stayIdleWhileSet = nullptr;
    // Index loop: a handler may add components.
    for (size_t i = 0; i < entity.components().size(); ++i) {
        Component& component = *entity.components()[i];
        // Skipping a component without a handler skips a call that would do nothing.
        if (!component.MayHandle(step)) continue;
        if (component.IsActiveAndEnabled()) {
            if constexpr (report == Report::Begin) component.OnTriggerEnter2D(other);
            if constexpr (report == Report::Stay) component.OnTriggerStay2D(other);
            if constexpr (report == Report::End) component.OnTriggerExit2D(other);
            // A handler may have dropped either collider: stop delivering this pair. (Memory stays
            // valid during delivery: Deliver holds the world's iteration guard.)
            if (!Live(selfSlot, selfSerial) || !Live(otherSlot, otherSerial)) return false;
        }
        // A default handler that has just run noted that the component has none.
        idle = idle && !component.MayHandle(step);
        if (component.MayHandle(step)) {
            ++handlers;
            stayIdleWhileSet = component.stayIdleWhileSet();
        }
    }
    // An entity left with one handler of stays that says when it does nothing is gated by it.
    if constexpr (report == Report::Stay) {
        if (world_.componentSetChanges() != stayGatesSeen_) ForgetStayGates();
        proxies_[selfSlot].stayIdleWhileSet = handlers == 1 ? stayIdleWhileSet : nullptr;
    }
    if (idle) {
        entity.NoteIdleAt(step);
        // Still the collider's slot: it is registered under the serial.
        proxies_[selfSlot].idleSteps |= step;
    }
    return true;
}

template <Physics2D::Report report>
inline void Physics2D::SendBoth(const Pair& pair) {
    // Every pair found at this step is live until a handler drops a collider.
    if (removals_ != removalsAtDelivery_ && (!Live(pair.slotA, pair.a) || !Live(pair.slotB, pair.b))) return;
    // An entity known to do nothing with the report is passed over without a call, and without a
    // look at the entity.
    if (!PassedOver<report>(pair.slotA)) {
        const bool live = Send<report>(*proxies_[pair.slotA].collider, pair.slotA, pair.a,
                                       *proxies_[pair.slotB].collider, pair.slotB, pair.b);
        CatchUpWithWorld();
        if (!live) return;
    }
    if (!PassedOver<report>(pair.slotB)) {
        Send<report>(*proxies_[pair.slotB].collider, pair.slotB, pair.b, *proxies_[pair.slotA].collider,
                     pair.slotA, pair.a);
        CatchUpWithWorld();
    }
}

template <Physics2D::Report report>
inline bool Physics2D::PassedOver(uint32_t slot) {
    constexpr Component::TriggerStep step = report == Report::Begin  ? Component::kTriggerEnter
                                            : report == Report::Stay ? Component::kTriggerStay
                                                                     : Component::kTriggerExit;
    if constexpr (report == Report::Stay) {
        // An entity's pairs come one after the other (they are sorted by its registration).
        if (slot == passedOverAtStay_) return true;
    }
    if (KnownIdleAt(slot, step)) return true;
    if constexpr (report == Report::Stay) {
        if (!IdleAtStayNow(slot)) return false;
        passedOverAtStay_ = slot;
        return true;
    }
    return false;
}

// Handlers run only inside Send: what they changed in the world that the dense copies follow is
// taken in after each Send (and before delivery starts), so the checks of a pair read the copies
// alone.
inline void Physics2D::CatchUpWithWorld() {
    // Only a handler can end a hold.
    passedOverAtStay_ = kNoSlot;
    // An entity that got a component has handlers again: the copies of what entities are known
    // to do nothing at are read anew before any is relied on.
    idleStepsStale_ = world_.idleResets() != idleResetsSeen_;
    // A component added or removed anywhere may have given an entity another handler or freed a
    // gate's component: every gate is found again.
    if (world_.componentSetChanges() != stayGatesSeen_) ForgetStayGates();
}

// A component that holds something (a turret its target) would be called for every other
// collider in range and return at once: its ref is read here instead, at the moment the call
// would have read it.
inline bool Physics2D::IdleAtStayNow(uint32_t slot) const {
    const Ref<Entity>* gate = proxies_[slot].stayIdleWhileSet;
    return gate && gate->Get() != nullptr;
}

void Physics2D::ForgetStayGates() {
    stayGatesSeen_ = world_.componentSetChanges();
    for (Proxy& proxy : proxies_) proxy.stayIdleWhileSet = nullptr;
}

inline bool Physics2D::KnownIdleAt(uint32_t slot, Component::TriggerStep step) {
    if ((proxies_[slot].idleSteps & step) == 0) return false;
    if (idleStepsStale_) RereadIdleSteps();
    return (proxies_[slot].idleSteps & step) != 0;
}

void Physics2D::RereadIdleSteps() {
    idleResetsSeen_ = world_.idleResets();
    idleStepsStale_ = false;
    for (Proxy& proxy : proxies_) {
        if (proxy.serial != 0) proxy.idleSteps = IdleTriggerSteps(proxy.collider->entity());
    }
}

void Physics2D::Deliver() {
    const World::IterationGuard guard(world_);
    removalsAtDelivery_ = removals_;
    CatchUpWithWorld();
    for (const Pair& pair : ended_) SendBoth<Report::End>(pair);
    for (const Pair& pair : current_) {
        if (pair.flag) SendBoth<Report::Begin>(pair);
    }
    for (const Pair& pair : current_) SendBoth<Report::Stay>(pair);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) const {
    // Every tree is searched and the layer read now: an entity may have changed layer since the step.
    struct PointQuery {
        const std::vector<Proxy>& proxies;
        const b2DynamicTree& tree;
        b2Vec2 point;
        uint32_t mask;
        Collider2D* best = nullptr;
        bool QueryCallback(int proxy) {
            const auto slot = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tree.GetUserData(proxy)));
            Collider2D* collider = proxies[slot].collider;
            const int layer = collider->entity().layer();
            if (layer < 0 || layer >= kLayerCount || !((mask >> layer) & 1u)) return true;
            if (best && best->serial() < collider->serial()) return true;
            b2Transform transform;
            collider->WorldTransform(transform);
            if (collider->Shape().TestPoint(transform, point)) best = collider;
            return true;
        }
    };
    b2AABB bounds;
    bounds.lowerBound = {point.x - 1e-4f, point.y - 1e-4f};
    bounds.upperBound = {point.x + 1e-4f, point.y + 1e-4f};
    Collider2D* best = nullptr;
    for (size_t tree = 0; tree < trees_.size(); ++tree) {
        if (proxyCounts_[tree] == 0) continue;
        PointQuery query{proxies_, trees_[tree], {point.x, point.y}, static_cast<uint32_t>(layerMask), best};
        trees_[tree].Query(&query, bounds);
        best = query.best;
    }
    return best;
}

void RegisterPhysicsTypes(Registry& registry) {
    registry.Component<CircleCollider2D>("CircleCollider2D")
        .Field("isTrigger", &CircleCollider2D::isTrigger)
        .Field("offset", &CircleCollider2D::offset)
        .Field("radius", &CircleCollider2D::radius)
        .Reusable();
    registry.Component<BoxCollider2D>("BoxCollider2D")
        .Field("isTrigger", &BoxCollider2D::isTrigger)
        .Field("offset", &BoxCollider2D::offset)
        .Field("size", &BoxCollider2D::size)
        .Reusable();
}

}  // namespace td
