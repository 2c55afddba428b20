// The object arena: entities and components in places handed out in the order they are made,
// freed places reused by size only, and the parts of one instance lying together.
#include "platform/core/ObjectArena.h"

#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/physics/CircleCollider2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace td {
namespace {

std::uintptr_t AddressOf(const void* memory) {
    return reinterpret_cast<std::uintptr_t>(memory);
}

struct Place {
    void* memory;
    std::size_t size;
    unsigned char pattern;
};

void Fill(const Place& place) {
    std::memset(place.memory, place.pattern, place.size);
}

bool Intact(const Place& place) {
    const auto* bytes = static_cast<const unsigned char*>(place.memory);
    return std::all_of(bytes, bytes + place.size, [&](unsigned char b) { return b == place.pattern; });
}

TEST(ObjectArenaTest, PlacesAreAlignedAndNeverShareABytewhileLiveAcrossFreesAndReuse) {
    const std::vector<std::size_t> sizes = {1, 8, 63, 64, 65, 127, 128, 200, 256, 384, 1000, 4096, 5000};
    std::vector<Place> live;
    unsigned char pattern = 1;
    for (int round = 0; round < 3; ++round) {
        for (const std::size_t size : sizes) {
            live.push_back({ObjectArena::Allocate(size), size, pattern++});
            Fill(live.back());
        }
        // Every other place goes back: the next round's objects may take them, never a live one.
        for (size_t i = live.size(); i-- > 0;) {
            if (i % 2 == 0) continue;
            ObjectArena::Free(live[i].memory, live[i].size);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (const Place& place : live) {
        SCOPED_TRACE(place.size);
        EXPECT_EQ(AddressOf(place.memory) % ObjectArena::kAlignment, 0u);
        EXPECT_TRUE(Intact(place));
    }
    for (const Place& place : live) ObjectArena::Free(place.memory, place.size);
}

TEST(ObjectArenaTest, AFreedPlaceGoesOnlyToTheNextObjectOfItsSize) {
    if (!ObjectArena::KeepsPlaces()) GTEST_SKIP() << "objects come from the heap under the sanitizer";
    struct Case {
        std::size_t freed;
        std::size_t asked;
        bool same;
    };
    // Sizes are taken in cache lines: 129 to 192 bytes are one size, 193 another.
    const std::vector<Case> cases = {
        {200, 256, true}, {256, 193, true}, {200, 192, false},
        {130, 192, true}, {64, 65, false},  {4096, 4033, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.freed << " then " << c.asked);
        void* const freed = ObjectArena::Allocate(c.freed);
        ObjectArena::Free(freed, c.freed);
        void* const taken = ObjectArena::Allocate(c.asked);
        EXPECT_EQ(taken == freed, c.same);
        // A place is handed out once: the next object of the size gets another.
        void* const next = ObjectArena::Allocate(c.freed);
        EXPECT_NE(next, taken);
        ObjectArena::Free(next, c.freed);
        ObjectArena::Free(taken, c.asked);
    }
}

TEST(ObjectArenaTest, TheEntitiesAndComponentsOfAUnitLieTogether) {
    if (!ObjectArena::KeepsPlaces()) GTEST_SKIP() << "objects come from the heap under the sanitizer";
    Engine::SetGameRegistration(nullptr);
    Engine engine(EngineOptions{.contentRoot = TD_TEST_CONTENT_DIR, .seed = 1});
    World& world = engine.world();
    const uint64_t before = ObjectArena::AllocationCount();
    // Units of two entities with a collider each, named too long for a name to be kept inside its
    // string, so the heap is used in between as well. Places freed before (by other objects)
    // may be taken first; the rest follow one another.
    constexpr int kUnits = 200;
    std::vector<const void*> parts;
    Entity* unit = nullptr;
    Entity* hitbox = nullptr;
    for (int i = 0; i < kUnits; ++i) {
        unit = world.CreateEntity("A unit with a name longer than a short string");
        unit->AddComponent<CircleCollider2D>();
        hitbox = world.CreateEntity("Its hitbox, also with a name longer than a short string", unit);
        hitbox->AddComponent<CircleCollider2D>();
        parts.insert(parts.end(), {unit, unit->components()[0].get(), hitbox, hitbox->components()[0].get()});
    }
    EXPECT_EQ(ObjectArena::AllocationCount() - before, 4u * kUnits);
    int next = 0;  // parts right after the one before, within a cache line or four
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::uintptr_t from = AddressOf(parts[i - 1]);
        const std::uintptr_t to = AddressOf(parts[i]);
        next += to > from && to - from <= 256 ? 1 : 0;
        EXPECT_EQ(to % 64, 0u);
    }
    EXPECT_GE(next, 4 * kUnits * 9 / 10);
    // A destroyed entity's place is taken by the next entity made.
    const void* const hitboxPlace = hitbox;
    world.DestroyImmediate(hitbox);
    Entity* again = world.CreateEntity("Another hitbox", unit);
    EXPECT_EQ(static_cast<const void*>(again), hitboxPlace);
}

}  // namespace
}  // namespace td
