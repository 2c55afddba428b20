// A frame of a busy match: 60 built turrets of every kind round a looping road that 600 units
// (ground units and aircraft, too tough to die) walk, with missiles flying and every coin
// collector pulling a coin. The second benchmark takes the explosion off the missiles (each hit
// makes one, a reused instance once the first ones are gone). The scaling benchmark runs the same
// match with 150 to 9,600 units and 15 to 240 turrets and reports the cost per unit.

#include "AllocationCounter.h"
#include "enemies/PathController.h"
#include "enemies/ZombieMovementBehavior.h"
#include "game/GameRegistry.h"
#include "match/GameEventSystem.h"
#include "turrets/CoinCollectorTurret.h"
#include "turrets/CollectCoinScript.h"
#include "turrets/MissileLauncherTurret.h"
#include "turrets/MissileScript.h"
#include "turrets/TurretBase.h"

#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Instantiate.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace td::bench {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kTurrets = 60;
constexpr int kUnits = 600;
constexpr int kLaps = 8;
constexpr int kFramesBetweenUnits = 5;
constexpr float kLoopWidth = 38;
constexpr float kLoopHeight = 12;
constexpr float kTurretOffset = 1.5f;  // from the road's centre line
constexpr int kMeasuredFrames = 3000;

const std::array<const char*, 6> kTurretMix = {"MachineGun", "Laser",      "MissileLauncher",
                                               "AntiAir",    "MachineGun", "CoinCollector"};

void BuildLoopingRoad(World& world) {
    Entity* path = world.CreateEntity("Path");
    path->SetTag("Path");
    const std::array<Vector3, 4> corners = {Vector3{0, 0}, Vector3{kLoopWidth, 0},
                                            Vector3{kLoopWidth, kLoopHeight}, Vector3{0, kLoopHeight}};
    int index = 0;
    auto addPoint = [&](Vector3 at) {
        Entity* point = world.CreateEntity("Point " + std::to_string(index++), path);
        point->SetTag("PathPoint");
        point->SetPosition(at);
    };
    addPoint(corners[0]);
    for (int lap = 0; lap < kLaps; ++lap) {
        for (int corner = 1; corner <= 4; ++corner) addPoint(corners[static_cast<size_t>(corner % 4)]);
    }
    path->AddComponent<game::PathController>();
}

// A point `along` the loop's perimeter (0 to 1), and the way out of the loop there.
Vector3 PointOnLoop(float along, Vector3& outwards) {
    const float perimeter = 2 * (kLoopWidth + kLoopHeight);
    float distance = along * perimeter;
    if (distance < kLoopWidth) return outwards = {0, -1}, Vector3{distance, 0};
    distance -= kLoopWidth;
    if (distance < kLoopHeight) return outwards = {1, 0}, Vector3{kLoopWidth, distance};
    distance -= kLoopHeight;
    if (distance < kLoopWidth) return outwards = {0, 1}, Vector3{kLoopWidth - distance, kLoopHeight};
    distance -= kLoopWidth;
    return outwards = {-1, 0}, Vector3{0, kLoopHeight - distance};
}

void DropCoinsFor(game::CoinCollectorTurret& collector, Vector3 centre) {
    // The pull lasts longer than the run, so a coin stays in flight under its collector's beam.
    collector.timeCoinCollection = 1e6f;
    for (int i = 0; i < 3; ++i) {
        Entity* coin = Instantiate("Prefabs/Coin", centre + Vector3{0.6f * static_cast<float>(i - 1), 0.8f});
        coin->GetComponent<game::CollectCoinScript>()->SetUp(10);
    }
}

void BuildTurrets(int turrets) {
    // The units walk half a tile right of and above each path corner.
    const Vector3 unitOffset{0.4f, 0.4f};
    for (int i = 0; i < turrets; ++i) {
        Vector3 outwards;
        const Vector3 road =
            PointOnLoop((static_cast<float>(i) + 0.5f) / static_cast<float>(turrets), outwards) + unitOffset;
        const float side = i % 2 == 0 ? kTurretOffset : -kTurretOffset;
        const Vector3 centre = road + outwards * side;
        const std::string kind = kTurretMix[static_cast<size_t>(i) % kTurretMix.size()];
        Entity* turret =
            Instantiate("Prefabs/Turrets/" + kind, centre - game::TurretBase::kPlacementEffectOffset);
        if (auto* collector = turret->GetComponent<game::CoinCollectorTurret>())
            DropCoinsFor(*collector, centre);
    }
}

void SendOutUnit(int index) {
    const char* kind = index % 5 == 4 ? "Prefabs/Enemies/Jet" : "Prefabs/Enemies/Runner";
    Entity* unit = Instantiate(kind, {});
    auto* behaviour = unit->GetComponent<game::ZombieMovementBehavior>();
    behaviour->health = 1e9f;
    behaviour->originHealth = 1e9f;
}

struct MatchSize {
    int units = kUnits;
    int turrets = kTurrets;
    bool priorities = false;  // the turrets take turns at First, Last, Strongest and Closest
};

// Every turret that picks units looks over all the units in its range every frame.
void ChoosePriorities(World& world) {
    int next = 0;
    for (const auto& entity : world.entities()) {
        auto* turret = entity->GetComponent<game::TurretBase>();
        if (!turret || !turret->ChoosesTargets()) continue;
        turret->SetPriority(static_cast<game::TargetPriority>(1 + next++ % (game::kTargetPriorityCount - 1)));
    }
}

std::unique_ptr<Engine> BuildBusyMatch(bool explosions, MatchSize size) {
    Engine::SetGameRegistration(&game::RegisterGameTypes);
    auto engine = std::make_unique<Engine>(EngineOptions{.contentRoot = TD_BENCH_CONTENT_DIR, .seed = 7});
    World& world = engine->world();
    BuildLoopingRoad(world);
    BuildTurrets(size.turrets);
    engine->Frame(kFrame);
    game::GameEventSystem::BroadcastPlaceTurrets();
    if (size.priorities) ChoosePriorities(world);
    if (!explosions) {
        for (const auto& entity : world.entities()) {
            if (auto* missile = entity->GetComponent<game::MissileScript>()) missile->explosion = {};
        }
    }
    // Units leave the spawn spread evenly over the same stretch of time whatever their number
    // (600 leave five frames apart), so the whole field fills the loop.
    const int spawnFrames = kUnits * kFramesBetweenUnits;
    int sent = 0;
    for (int frame = 0; frame < spawnFrames; ++frame) {
        const int due = static_cast<int>(static_cast<int64_t>(size.units) * frame / spawnFrames) + 1;
        while (sent < std::min(due, size.units)) SendOutUnit(sent++);
        engine->Frame(kFrame);
    }
    for (int f = 0; f < 600; ++f) engine->Frame(kFrame);  // every buffer and overlap exists
    return engine;
}

void RunBusyMatch(benchmark::State& state, bool explosions, MatchSize size = {}) {
    std::unique_ptr<Engine> engine = BuildBusyMatch(explosions, size);
    std::vector<double> frameMilliseconds;
    frameMilliseconds.reserve(static_cast<size_t>(state.max_iterations));
    std::vector<game::MissileScript*> missiles;
    for (const auto& entity : engine->world().entities()) {
        if (auto* missile = entity->GetComponent<game::MissileScript>()) missiles.push_back(missile);
    }
    int64_t missileFrames = 0;  // missiles in flight, summed over the frames
    const uint64_t allocationsBefore = AllocationCount();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine->input().BeginFrame();
        engine->Frame(kFrame);
        const auto end = std::chrono::steady_clock::now();
        frameMilliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        for (const game::MissileScript* missile : missiles) missileFrames += missile->Alive() ? 1 : 0;
    }
    const uint64_t allocations = AllocationCount() - allocationsBefore;
    std::sort(frameMilliseconds.begin(), frameMilliseconds.end());
    const auto frames = static_cast<double>(frameMilliseconds.size());
    state.counters["median_ms"] = frameMilliseconds[frameMilliseconds.size() / 2];
    state.counters["p95_ms"] = frameMilliseconds[frameMilliseconds.size() * 95 / 100];
    state.counters["allocs/frame"] = static_cast<double>(allocations) / frames;
    state.counters["missilesInFlight"] = static_cast<double>(missileFrames) / frames;
    state.counters["entities"] = static_cast<double>(engine->world().EntityCount());
    state.counters["pairs"] = static_cast<double>(engine->physics().PairCount());
    state.counters["candidates"] = static_cast<double>(engine->physics().CandidateCount());
    state.counters["us/unit"] = frameMilliseconds[frameMilliseconds.size() / 2] * 1000 / size.units;
}

void BM_TurretFrame(benchmark::State& state) {
    RunBusyMatch(state, true);
}
BENCHMARK(BM_TurretFrame)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames);

void BM_TurretFrameWithoutExplosions(benchmark::State& state) {
    RunBusyMatch(state, false);
}
BENCHMARK(BM_TurretFrameWithoutExplosions)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames);

// Without explosions, as the choice makes the missiles fly more and more explosions at once take
// new instances: what is left to count is the choosing.
void BM_TurretFrameWithPriorities(benchmark::State& state) {
    RunBusyMatch(state, false, {.priorities = true});
}
BENCHMARK(BM_TurretFrameWithPriorities)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames);

// Arguments: units, turrets.
void BM_TurretFrameScaling(benchmark::State& state) {
    RunBusyMatch(state, true,
                 {.units = static_cast<int>(state.range(0)), .turrets = static_cast<int>(state.range(1))});
}
BENCHMARK(BM_TurretFrameScaling)
    ->ArgNames({"units", "turrets"})
    ->Args({150, 60})
    ->Args({600, 60})
    ->Args({2400, 60})
    ->Args({9600, 60})
    ->Args({600, 15})
    ->Args({600, 240})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

}  // namespace
}  // namespace td::bench
