// One physics step under a level's worst load: 600 units moving through 60 turret ranges, every
// range receiving its stay reports. The units are moved by the benchmark itself, so the figure
// is the step alone (proxy refresh, pair search, delivery), not the per-frame components.

#include "AllocationCounter.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace td::bench {
namespace {

constexpr int kUnitCount = 600;
constexpr int kRangeCount = 60;

// Counts stay reports, as a turret keeping track of the units in its range would.
class RangeReports : public Component {
  public:
    int64_t stays = 0;
    void OnTriggerStay2D(Collider2D&) override { ++stays; }
};

struct TriggerField {
    std::unique_ptr<Engine> engine;
    std::vector<Entity*> units;
    std::vector<RangeReports*> ranges;
};

TriggerField MakeTriggerField() {
    TriggerField field;
    field.engine = std::make_unique<Engine>(EngineOptions{.contentRoot = TD_BENCH_CONTENT_DIR, .seed = 3});
    World& world = field.engine->world();
    for (int i = 0; i < kUnitCount; ++i) {
        Entity* unit = world.CreateEntity("Unit");
        unit->AddComponent<BoxCollider2D>()->size = {0.6f, 0.6f};
        field.units.push_back(unit);
    }
    for (int i = 0; i < kRangeCount; ++i) {
        Entity* turret = world.CreateEntity("Turret");
        turret->SetPosition(
            {static_cast<float>(i % 10) * 2.4f - 11.0f, static_cast<float>(i / 10) * 3.5f - 9.0f, 0});
        auto* range = turret->AddComponent<CircleCollider2D>();
        range->isTrigger = true;
        range->radius = 1.8f;
        field.ranges.push_back(turret->AddComponent<RangeReports>());
    }
    return field;
}

// Units walk back and forth along x on twenty lanes, as on a path.
void MoveUnits(const std::vector<Entity*>& units, float time) {
    for (size_t i = 0; i < units.size(); ++i) {
        const float phase = static_cast<float>(i) * 0.37f + time * 1.5f;
        units[i]->SetPosition({12.0f * std::sin(phase), static_cast<float>(i % 20) - 10.0f, 0});
    }
}

int64_t TotalStays(const std::vector<RangeReports*>& ranges) {
    int64_t stays = 0;
    for (const RangeReports* range : ranges) stays += range->stays;
    return stays;
}

void BM_PhysicsStep(benchmark::State& state) {
    TriggerField field = MakeTriggerField();
    Physics2D& physics = field.engine->physics();
    float time = 0;
    // Warm up over a full walk so that every buffer and tree node the run needs exists.
    for (int i = 0; i < 300; ++i) {
        MoveUnits(field.units, time += 0.02f);
        physics.RunStep();
    }
    const int64_t staysBefore = TotalStays(field.ranges);
    const uint64_t allocationsBefore = AllocationCount();
    int64_t steps = 0;
    for (auto _ : state) {
        MoveUnits(field.units, time += 0.02f);
        physics.RunStep();
        ++steps;
    }
    const auto perStep = [&](double total) { return benchmark::Counter(total / static_cast<double>(steps)); };
    state.counters["allocs/step"] = perStep(static_cast<double>(AllocationCount() - allocationsBefore));
    state.counters["stays/step"] = perStep(static_cast<double>(TotalStays(field.ranges) - staysBefore));
    state.counters["pairs"] = static_cast<double>(physics.PairCount());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace td::bench
