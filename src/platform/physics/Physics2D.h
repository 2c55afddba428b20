#pragma once
// Trigger detection in fixed steps of game time, on Box2D's dynamic trees and shape overlap tests
// (not b2World, which reports nothing between bodies that the game moves by hand). Each step
// refreshes the colliders' proxies, finds the overlapping pairs where one side is a trigger and
// the layers collide, and reports begin, stay (every step, every pair) and end to the components
// of both entities, in the order of the colliders' registration.
//
// Pairs are found as a broadphase does: a list of candidates (pairs whose fat bounds overlap) is
// kept from step to step, and only the colliders whose fat bounds changed search the trees; each
// step then tests the shapes of the candidates alone.
//
// Each layer has its own tree, so a trigger searches only the layers it meets: build tiles, turret
// ranges and missiles never look at one another. A collider whose entity changes layer moves to
// its new layer's tree at the next step.

#include "platform/core/FieldCodec.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <box2d/b2_dynamic_tree.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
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
    size_t ColliderCount() const { return colliderCount_; }
    size_t PairCount() const { return current_.size(); }
    // Pairs whose fat bounds overlap, whose shapes each step tests.
    size_t CandidateCount() const { return candidates_.size(); }

  private:
    static constexpr int kUnsearchedTree = kLayerCount;

    // What a step reads of a registered collider, kept densely by slot so that the pair tests
    // need not visit the collider, its entity and its parents. A free slot has serial 0.
    struct Proxy {
        Collider2D* collider = nullptr;
        uint64_t serial = 0;
        b2AABB fat;           // its fat bounds in its tree
        b2Vec2 centre{0, 0};  // a circle's centre in the world at the step, and its radius
        float radius = 0;
        int treeProxy = -1;
        int8_t tree = kUnsearchedTree;
        bool trigger = false;
        bool circle = false;
        bool queued = false;  // in moved_
        // The reports its entity is known to have no handler for (Component::TriggerStep bits):
        // never more than the entity's own, re-read whenever the world forgets an entity's.
        uint8_t idleSteps = 0;
    };
    // Two colliders, identified by the serial each got when it was registered (a re-registered
    // collider is a new party) and the slot it holds while registered. Every list of them is
    // sorted by serials, which is the order of registration.
    struct Pair {
        uint64_t a;  // a < b
        uint64_t b;
        uint32_t slotA;
        uint32_t slotB;
        // As a candidate: the shapes overlapped at the last step. As a pair found at this step:
        // they did not (the pair begins).
        bool flag = false;
        bool SameAs(const Pair& o) const { return a == o.a && b == o.b; }
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    };
    // A list of pairs filled without a capacity check at each pair: room for the most that a step
    // can add is made before it starts (memory grows only past the largest step so far).
    class PairList {
      public:
        void Clear() { count_ = 0; }
        void MakeRoom(size_t count) {
            if (storage_.size() < count) storage_.resize(std::max(count, 2 * storage_.size()));
        }
        // The flag is written into the copy: a pair changed before it is copied whole would be
        // read back from the store just made, which the processor forwards slowly.
        void Push(const Pair& pair, bool flag) {
            Pair& to = storage_[count_++];
            to = pair;
            to.flag = flag;
        }
        size_t size() const { return count_; }
        const Pair* begin() const { return storage_.data(); }
        const Pair* end() const { return storage_.data() + count_; }
        void Swap(PairList& other) {
            storage_.swap(other.storage_);
            std::swap(count_, other.count_);
        }

      private:
        std::vector<Pair> storage_;
        size_t count_ = 0;
    };
    enum class Report { Begin, Stay, End };
    class CandidateFinder;

    // The tree of a layer; layers out of range share one that is never searched.
    static int TreeOf(int layer);
    uint32_t TakeSlot();
    void PlaceProxy(Collider2D& collider);
    void Queue(uint32_t slot);
    void CopyPlacement(const Collider2D& collider, Proxy& proxy) const;
    void RefreshProxies();
    static bool FitsItsFatBounds(const Proxy& proxy, const b2AABB& bounds);
    // A moving collider's fat bounds reach ahead by Box2D's multiple (four) of this many steps of
    // its movement, capped at that multiple of the maximum lead: a unit walking steadily is put
    // back into its tree only every dozen steps or so, and a jump leaves it no huge box.
    static constexpr float kLeadSteps = 4;
    static constexpr float kMaximumLead = 0.5f;
    // Colliders whose fat bounds changed look for the colliders they may now meet: every other
    // candidate pair keeps the fat bounds it was found with.
    void FindNewCandidates();
    bool MayMeet(const Proxy& first, const Proxy& second) const;
    static bool Overlap(const Proxy& first, const Proxy& second);
    [[gnu::noinline]] static bool OverlapOfShapes(const Proxy& first, const Proxy& second);
    // Drops the candidates that can no longer meet, adds the new ones and keeps, in order, the
    // pairs whose shapes overlap now and those whose overlap ended.
    void FindPairs();
    void Deliver();
    Collider2D* Live(uint32_t slot, uint64_t serial) const;
    // False when a handler dropped either collider (told from the dense data: the other side's
    // collider need not be read).
    template <Report report>
    bool Send(Collider2D& self, uint32_t selfSlot, uint64_t selfSerial, Collider2D& other, uint32_t otherSlot,
              uint64_t otherSerial);
    template <Report report>
    void SendBoth(const Pair& pair);
    // Whether the collider's entity is known to have no handler for the report, read from the
    // dense data alone while the world has forgotten no entity's knowledge since it was copied.
    bool KnownIdleAt(uint32_t slot, Component::TriggerStep step);
    void RereadIdleSteps();

    const TimeState& time_;
    World& world_;
    double accumulator_ = 0;
    std::array<b2DynamicTree, kLayerCount + 1> trees_;
    std::array<int, kLayerCount + 1> proxyCounts_{};
    std::array<int, kLayerCount + 1> triggerCounts_{};
    std::vector<Proxy> proxies_;  // by slot
    std::vector<uint32_t> freeSlots_;
    size_t colliderCount_ = 0;
    std::vector<uint32_t> moved_;   // slots whose fat bounds changed since the last step
    bool candidatesStale_ = false;  // the layer matrix changed: every collider looks again
    PairList candidates_;           // fat bounds overlapping, at least one a trigger, sorted
    PairList nextCandidates_;
    std::vector<Pair> fresh_;  // found by moved colliders at this step, sorted
    PairList current_;         // overlapping at this step, sorted
    PairList ended_;           // overlapping at the step before and no more, sorted
    uint64_t nextSerial_ = 1;
    uint64_t idleResetsSeen_ = 0;  // the world's count of forgotten idle steps that idleSteps follow
    std::array<std::string, kLayerCount> layerNames_;
    std::array<uint32_t, kLayerCount> collisionMasks_;
};

void RegisterPhysicsTypes(Registry& registry);

}  // namespace td
