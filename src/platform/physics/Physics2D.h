#pragma once
// Trigger detection in fixed steps of game time, on Box2D's dynamic trees and shape overlap tests
// (not b2World, which reports nothing between bodies that the game moves by hand). Each step
// refreshes the colliders' proxies, finds the overlapping pairs where one side is a trigger and
// the layers collide, and reports begin, stay (every step, every pair) and end to the components
// of both entities, in the order of the colliders' registration.
//
// Each layer has its own tree, so a trigger searches only the layers it meets: build tiles, turret
// ranges and missiles never look at one another. A collider whose entity changes layer moves to
// its new layer's tree at the next step.

#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <box2d/b2_dynamic_tree.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace td {

class World;

class Collider2D;
class Registry;
struct TimeState;

class Physics2D {
  public:
    static constexpr int kLayerCount = 32;
    static constexpr int kMaximumStepsPerFrame = 5;

    Physics2D(const TimeState& time, World& world);
    ~Physics2D();
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    // Reads "Settings/Physics": {"layers": [32 names or ""], "ignore": [["A", "B"], ...]}.
    void LoadSettings(const Json& settings, const std::string& file);
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    int GetMask(std::initializer_list<std::string_view> names) const;
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);

    // Frame step: runs the fixed steps that the frame's game time has accumulated.
    void Step();
    // One fixed step (tests and tools).
    void RunStep();

    // The first collider containing the point whose entity's layer is in the mask.
    Collider2D* OverlapPoint(Vector2 point, int layerMask) const;

    void Add(Collider2D& collider);
    void Remove(Collider2D& collider);
    size_t ColliderCount() const { return colliders_.size(); }
    size_t PairCount() const { return pairs_.size(); }

  private:
    // Two overlapping colliders, identified by the serial each got when it was registered (a
    // re-registered collider is a new party), with refs that read as none once destroyed.
    struct Pair {
        uint64_t a;  // a < b
        uint64_t b;
        Ref<Collider2D> first;
        Ref<Collider2D> second;
        // Valid only during the step that found the pair (delivery keeps the memory alive).
        Collider2D* foundFirst;
        Collider2D* foundSecond;
        uint32_t firstPlace;  // the colliders' places in the registration order at the step
        uint32_t secondPlace;
        bool SameAs(const Pair& o) const { return a == o.a && b == o.b; }
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    };
    enum class Report { Begin, Stay, End };
    class PairFinder;

    // The tree of a layer; layers out of range share one that is never searched.
    static int TreeOf(int layer);
    void PlaceProxy(Collider2D& collider);
    void RefreshProxies();
    void FindPairs();
    // Sorts this step's pairs by their colliders' registration places, in time linear in the pairs.
    void SortFoundPairs();
    void SortByPlace(const std::vector<Pair>& from, std::vector<Pair>& to, uint32_t Pair::*place);
    void Deliver();
    static Collider2D* Live(const Ref<Collider2D>& ref, uint64_t serial);
    static Collider2D* Live(Collider2D* found, uint64_t serial);
    // False when a handler dropped either collider.
    static bool Send(Collider2D& self, uint64_t selfSerial, Collider2D& other, uint64_t otherSerial,
                     Report report);
    // Pairs found by an earlier step go by their refs; this step's by the colliders found.
    void SendBoth(const Pair& pair, Report report);
    static void SendBoth(Collider2D* first, uint64_t firstSerial, Collider2D* second, uint64_t secondSerial,
                         Report report);

    const TimeState& time_;
    World& world_;
    double accumulator_ = 0;
    static constexpr int kUnsearchedTree = kLayerCount;
    std::array<b2DynamicTree, kLayerCount + 1> trees_;
    std::array<int, kLayerCount + 1> proxyCounts_{};
    std::vector<Collider2D*> colliders_;  // registered, by registration order
    std::vector<Pair> pairs_;             // overlapping now, sorted
    std::vector<Pair> current_;
    std::vector<Pair> sorting_;
    std::vector<uint32_t> bucketEnds_;
    uint64_t nextSerial_ = 1;
    std::array<std::string, kLayerCount> layerNames_;
    std::array<uint32_t, kLayerCount> collisionMasks_;
};

void RegisterPhysicsTypes(Registry& registry);

}  // namespace td
