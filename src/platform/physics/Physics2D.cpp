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

// Collects, for one trigger, the colliders whose shapes overlap it.
class Physics2D::PairFinder {
  public:
    PairFinder(Physics2D& physics, Collider2D& trigger, const b2DynamicTree& tree)
        : physics_(physics), trigger_(trigger), triggerShape_(trigger.Shape()), tree_(tree) {}

    // The tree searched is one of a layer that the trigger's layer meets.
    bool QueryCallback(int proxy) {
        auto* other = static_cast<Collider2D*>(tree_.GetUserData(proxy));
        if (other == &trigger_) return true;
        // Two triggers find each other twice; keep the pair once.
        if (other->isTrigger && other->serial() < trigger_.serial()) return true;
        if (!ShapesOverlap(triggerShape_, trigger_.stepTransform_, other->Shape(), other->stepTransform_)) {
            return true;
        }
        const bool triggerFirst = trigger_.serial() < other->serial();
        Collider2D* first = triggerFirst ? &trigger_ : other;
        Collider2D* second = triggerFirst ? other : &trigger_;
        physics_.current_.push_back(
            {first->serial(), second->serial(), first, second, first, second, first->place_, second->place_});
        return true;
    }

  private:
    Physics2D& physics_;
    Collider2D& trigger_;
    const b2Shape& triggerShape_;
    const b2DynamicTree& tree_;
};

Physics2D::Physics2D(const TimeState& time, World& world) : time_(time), world_(world) {
    layerNames_.fill("");
    layerNames_[0] = "Default";
    collisionMasks_.fill(0xFFFFFFFFu);
    colliders_.reserve(1024);
    pairs_.reserve(4096);
    current_.reserve(4096);
    sorting_.reserve(4096);
    bucketEnds_.reserve(1024);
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
}

int Physics2D::TreeOf(int layer) {
    return layer >= 0 && layer < kLayerCount ? layer : kUnsearchedTree;
}

void Physics2D::PlaceProxy(Collider2D& collider) {
    const int tree = TreeOf(collider.entity().layer());
    collider.tree_ = tree;
    collider.proxyIndex_ = trees_[static_cast<size_t>(tree)].CreateProxy(collider.stepBounds_, &collider);
    collider.lastPosition_ = collider.stepTransform_.p;
    collider.settled_ = true;
    ++proxyCounts_[static_cast<size_t>(tree)];
}

void Physics2D::Add(Collider2D& collider) {
    if (collider.proxyIndex_ >= 0) return;
    collider.serial_ = nextSerial_++;
    collider.UpdatePlacement(true);
    PlaceProxy(collider);
    collider.place_ = static_cast<uint32_t>(colliders_.size());
    colliders_.push_back(&collider);
}

void Physics2D::Remove(Collider2D& collider) {
    if (collider.proxyIndex_ < 0) return;
    trees_[static_cast<size_t>(collider.tree_)].DestroyProxy(collider.proxyIndex_);
    --proxyCounts_[static_cast<size_t>(collider.tree_)];
    collider.proxyIndex_ = -1;
    const auto removed = std::find(colliders_.begin(), colliders_.end(), &collider);
    for (auto later = colliders_.erase(removed); later != colliders_.end(); ++later) --(*later)->place_;
    // Its pairs simply stop: no end is reported (see Live).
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
    FindPairs();
    Deliver();
}

void Physics2D::RefreshProxies() {
    for (Collider2D* collider : colliders_) {
        const bool placementChanged = collider->UpdatePlacement(false);
        if (TreeOf(collider->entity().layer()) != collider->tree_) {
            // Its entity changed layer: the same registration, in the new layer's tree.
            trees_[static_cast<size_t>(collider->tree_)].DestroyProxy(collider->proxyIndex_);
            --proxyCounts_[static_cast<size_t>(collider->tree_)];
            PlaceProxy(*collider);
            continue;
        }
        // A collider that stood still since its proxy last moved by nothing leaves the tree as it is.
        if (!placementChanged && collider->settled_) continue;
        // The movement since the last step stretches the fat box ahead, so a collider moving
        // steadily is re-inserted into the tree only now and then.
        const b2Vec2 moved = collider->stepTransform_.p - collider->lastPosition_;
        collider->lastPosition_ = collider->stepTransform_.p;
        trees_[static_cast<size_t>(collider->tree_)].MoveProxy(collider->proxyIndex_, collider->stepBounds_,
                                                               moved);
        collider->settled_ = moved.x == 0 && moved.y == 0;
    }
}

void Physics2D::FindPairs() {
    current_.clear();
    for (Collider2D* collider : colliders_) {
        if (!collider->isTrigger || collider->tree_ == kUnsearchedTree) continue;
        const uint32_t meets = collisionMasks_[static_cast<size_t>(collider->tree_)];
        for (int layer = 0; layer < kLayerCount; ++layer) {
            if (!((meets >> layer) & 1u) || proxyCounts_[static_cast<size_t>(layer)] == 0) continue;
            const b2DynamicTree& tree = trees_[static_cast<size_t>(layer)];
            PairFinder finder(*this, *collider, tree);
            tree.Query(&finder, collider->stepBounds_);
        }
    }
    // Delivery follows the registration order, whatever order the trees gave.
    SortFoundPairs();
}

// Registration order is serial order, so sorting by places sorts by serials: a counting sort by
// the second collider, then a stable one by the first (a turret's range may hold hundreds).
void Physics2D::SortFoundPairs() {
    SortByPlace(current_, sorting_, &Pair::secondPlace);
    SortByPlace(sorting_, current_, &Pair::firstPlace);
}

void Physics2D::SortByPlace(const std::vector<Pair>& from, std::vector<Pair>& to, uint32_t Pair::*place) {
    bucketEnds_.assign(colliders_.size() + 1, 0);
    for (const Pair& pair : from) ++bucketEnds_[pair.*place + 1];
    for (size_t i = 1; i < bucketEnds_.size(); ++i) bucketEnds_[i] += bucketEnds_[i - 1];
    to.resize(from.size());
    for (const Pair& pair : from) to[bucketEnds_[pair.*place]++] = pair;
}

Collider2D* Physics2D::Live(const Ref<Collider2D>& ref, uint64_t serial) {
    Collider2D* collider = ref.Get();
    return collider && collider->IsRegisteredAs(serial) ? collider : nullptr;
}

bool Physics2D::Send(Collider2D& self, uint64_t selfSerial, Collider2D& other, uint64_t otherSerial,
                     Report report) {
    static constexpr Component::TriggerStep kSteps[] = {Component::kTriggerEnter, Component::kTriggerStay,
                                                        Component::kTriggerExit};
    const Component::TriggerStep step = kSteps[static_cast<int>(report)];
    Entity& entity = self.entity();
    if (entity.KnownIdleAt(step)) return true;
    bool idle = true;
    // Index loop: a handler may add components.
    for (size_t i = 0; i < entity.components().size(); ++i) {
        Component& component = *entity.components()[i];
        // Skipping a component without a handler skips a call that would do nothing.
        if (!component.MayHandle(step)) continue;
        if (component.IsActiveAndEnabled()) {
            switch (report) {
                case Report::Begin:
                    component.OnTriggerEnter2D(other);
                    break;
                case Report::Stay:
                    component.OnTriggerStay2D(other);
                    break;
                case Report::End:
                    component.OnTriggerExit2D(other);
                    break;
            }
            // A handler may have dropped either collider: stop delivering this pair. (Memory stays
            // valid during delivery: Deliver holds the world's iteration guard.)
            if (!self.IsRegisteredAs(selfSerial) || !other.IsRegisteredAs(otherSerial)) return false;
        }
        // A default handler that has just run noted that the component has none.
        idle = idle && !component.MayHandle(step);
    }
    if (idle) entity.NoteIdleAt(step);
    return true;
}

Collider2D* Physics2D::Live(Collider2D* found, uint64_t serial) {
    return found->IsRegisteredAs(serial) ? found : nullptr;
}

void Physics2D::SendBoth(const Pair& pair, Report report) {
    SendBoth(Live(pair.first, pair.a), pair.a, Live(pair.second, pair.b), pair.b, report);
}

void Physics2D::SendBoth(Collider2D* first, uint64_t firstSerial, Collider2D* second, uint64_t secondSerial,
                         Report report) {
    if (!first || !second) return;
    if (Send(*first, firstSerial, *second, secondSerial, report))
        Send(*second, secondSerial, *first, firstSerial, report);
}

void Physics2D::Deliver() {
    const World::IterationGuard guard(world_);
    // Both lists are sorted: walk them together for the ends and the begins.
    pairs_.swap(current_);  // pairs_ = now, current_ = before
    size_t before = 0;
    size_t now = 0;
    while (before < current_.size()) {
        while (now < pairs_.size() && pairs_[now] < current_[before]) ++now;
        if (now >= pairs_.size() || !pairs_[now].SameAs(current_[before]))
            SendBoth(current_[before], Report::End);
        ++before;
    }
    const auto sendFound = [](const Pair& pair, Report report) {
        SendBoth(Live(pair.foundFirst, pair.a), pair.a, Live(pair.foundSecond, pair.b), pair.b, report);
    };
    before = 0;
    for (const Pair& pair : pairs_) {
        while (before < current_.size() && current_[before] < pair) ++before;
        if (before >= current_.size() || !current_[before].SameAs(pair)) sendFound(pair, Report::Begin);
    }
    for (const Pair& pair : pairs_) sendFound(pair, Report::Stay);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) const {
    // Every tree is searched and the layer read now: an entity may have changed layer since the step.
    struct PointQuery {
        const b2DynamicTree& tree;
        b2Vec2 point;
        uint32_t mask;
        Collider2D* best = nullptr;
        bool QueryCallback(int proxy) {
            auto* collider = static_cast<Collider2D*>(tree.GetUserData(proxy));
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
        PointQuery query{trees_[tree], {point.x, point.y}, static_cast<uint32_t>(layerMask), best};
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
