// The engine's frame under load: 1,000 active entities with a per-frame component, and 600
// colliders moving through 60 trigger areas that receive their stay reports.

#include "AllocationCounter.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace td::bench {
namespace {

// Walks back and forth along x, like a unit on a path.
class Walker : public Component {
  public:
    float speed = 1.5f;
    float phase = 0;
    void Update() override {
        // The phase is in radians, so at speed 1.5 a full walk there and back takes 2π / 1.5,
        // about 4.2 seconds.
        phase += Time::deltaTime() * speed;
        Vector3 p = entity().localPosition();
        // Set from the phase rather than added to, so x stays within -12 to 12 however long the
        // run is; y keeps the unit's lane.
        p.x = 12.0f * std::sin(phase);
        entity().SetLocalPosition(p);
    }
};

// Counts stay reports, as a turret acquiring targets would.
class StayCounter : public Component {
  public:
    int stays = 0;
    void OnTriggerStay2D(Collider2D&) override { ++stays; }
};

class Spinner : public Component {
  public:
    void Update() override { entity().SetLocalRotation(entity().localRotation() + Time::deltaTime() * 30); }
};

// The 400 spinners and 600 walkers make up the 1,000 per-frame components; the turrets only
// receive reports.
std::unique_ptr<Engine> MakeLoadedEngine() {
    auto engine = std::make_unique<Engine>(EngineOptions{.contentRoot = TD_BENCH_CONTENT_DIR, .seed = 7});
    World& world = engine->world();
    for (int i = 0; i < 400; ++i) world.CreateEntity("Idle")->AddComponent<Spinner>();
    for (int i = 0; i < 600; ++i) {
        Entity* unit = world.CreateEntity("Unit");
        unit->SetPosition({0, static_cast<float>(i % 20) - 10.0f, 0});
        auto* walker = unit->AddComponent<Walker>();
        // Units sharing a lane are 20 indices apart, so their phases differ by 7.4 radians, about
        // 1.1 past a full turn, which spreads them along the lane.
        walker->phase = static_cast<float>(i) * 0.37f;
        unit->AddComponent<BoxCollider2D>()->size = {0.6f, 0.6f};
    }
    for (int i = 0; i < 60; ++i) {
        Entity* turret = world.CreateEntity("Turret");
        // Ten columns by six rows; the integer division picks the row. Turret 37 is in column 7,
        // row 3, at (5.8, 1.5).
        turret->SetPosition(
            {static_cast<float>(i % 10) * 2.4f - 11.0f, static_cast<float>(i / 10) * 3.5f - 9.0f, 0});
        auto* range = turret->AddComponent<CircleCollider2D>();
        range->isTrigger = true;
        // The diameter of 3.6 exceeds the column spacing of 2.4, so neighbouring ranges overlap
        // and one unit can be reported to several turrets.
        range->radius = 1.8f;
        turret->AddComponent<StayCounter>();
    }
    return engine;
}

void BM_EngineFrame(benchmark::State& state) {
    std::unique_ptr<Engine> engine = MakeLoadedEngine();
    constexpr double kFrame = 1.0 / 60.0;
    for (int i = 0; i < 120; ++i) engine->Frame(kFrame);  // warm up: every pair and buffer exists
    const uint64_t allocationsBefore = AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        engine->input().BeginFrame();
        engine->Frame(kFrame);
        ++frames;
    }
    // Read before the counters are filled in, because adding them allocates too and would be
    // charged to the frames.
    const uint64_t allocations = AllocationCount() - allocationsBefore;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    state.counters["entities"] = static_cast<double>(engine->world().EntityCount());
}
// Each repetition calls the function again and so builds and warms up its own engine.
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace td::bench
