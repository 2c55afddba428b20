// A frame of level 01-01 with all six enemy pools full and every unit on the field: 600 units
// walking the road. Units that reach the gate are sent out again at once, as the wave director
// does, so the field stays full while units walk, arrive and respawn. The second benchmark also
// kills units every frame, each dropping a coin that is collected.

#include "AllocationCounter.h"
#include "enemies/EnemyManagerScript.h"
#include "enemies/EnemyWaveMaker.h"
#include "enemies/ZombieMovementBehavior.h"
#include "game/GameRegistry.h"
#include "match/EnemyWavesGameMode.h"
#include "turrets/CollectCoinScript.h"

#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <fstream>
#include <memory>
#include <vector>

namespace td::bench {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct LoadedLevel {
    std::unique_ptr<Engine> engine;
    std::vector<game::ZombieMovementBehavior*> units;
};

LoadedLevel LoadFullField() {
    Engine::SetGameRegistration(&game::RegisterGameTypes);
    LoadedLevel level;
    level.engine = std::make_unique<Engine>(EngineOptions{.contentRoot = TD_BENCH_CONTENT_DIR, .seed = 7});
    level.engine->scenes().LoadSceneNow("Scenes/World1/01-01");
    // Lives enough for the whole run: the match must stay in play, not end and ease to a standstill.
    level.engine->world().FindByPath("GameMode")->GetComponent<game::EnemyWavesGameMode>()->lives =
        1'000'000'000;
    Entity* director = level.engine->world().FindByPath("EnemyWaveMaker");
    // The director's own spawns would find every pool busy; the bench sends the units out itself.
    director->GetComponent<game::EnemyWaveMaker>()->SetEnabled(false);
    director->GetComponent<game::EnemyWaveMaker>()->StopAllRoutines();
    for (const game::EnemyArray& pool : director->GetComponent<game::EnemyManagerScript>()->enemyPoolList) {
        for (const Ref<Entity>& slot : pool.enemyArray) {
            if (slot) level.units.push_back(slot->GetComponent<game::ZombieMovementBehavior>());
        }
    }
    return level;
}

// Sends every unit that left the field out again, as the director's spawner does.
void RespawnIdleUnits(const std::vector<game::ZombieMovementBehavior*>& units) {
    for (game::ZombieMovementBehavior* unit : units) {
        if (unit->entity().activeSelf()) continue;
        unit->entity().SetActive(true);
        unit->Reset();
    }
}

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0;
    double resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void CollectCoins(World& world, std::vector<Entity*>& coins) {
    coins.clear();
    world.FindAllWithTag("Coin", coins);
    for (Entity* coin : coins) coin->GetComponent<game::CollectCoinScript>()->DestroyCoin();
}

void Warm(LoadedLevel& level, int frames) {
    for (int i = 0; i < frames; ++i) {
        RespawnIdleUnits(level.units);
        level.engine->input().BeginFrame();
        level.engine->Frame(kFrame);
    }
}

void BM_MatchFrameFullField(benchmark::State& state) {
    LoadedLevel level = LoadFullField();
    Warm(level, 120);
    const uint64_t allocationsBefore = AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        RespawnIdleUnits(level.units);
        level.engine->input().BeginFrame();
        level.engine->Frame(kFrame);
        ++frames;
    }
    const uint64_t allocations = AllocationCount() - allocationsBefore;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    int active = 0;
    for (const auto* unit : level.units) active += unit->entity().activeSelf() ? 1 : 0;
    state.counters["active units"] = active;
    Engine::SetGameRegistration(nullptr);
}
BENCHMARK(BM_MatchFrameFullField)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MatchFrameFullFieldWithKills(benchmark::State& state) {
    LoadedLevel level = LoadFullField();
    Warm(level, 120);
    std::vector<Entity*> coins;
    coins.reserve(64);
    size_t next = 0;
    const uint64_t allocationsBefore = AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        RespawnIdleUnits(level.units);
        for (int kill = 0; kill < 2; ++kill) level.units[next++ % level.units.size()]->TakeDamage(1000);
        level.engine->input().BeginFrame();
        level.engine->Frame(kFrame);
        CollectCoins(level.engine->world(), coins);
        ++frames;
    }
    const uint64_t allocations = AllocationCount() - allocationsBefore;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    Engine::SetGameRegistration(nullptr);
}
BENCHMARK(BM_MatchFrameFullFieldWithKills)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A long match leaves coins lying about (they never expire): the frame of a full field with
// state.range(0) coins dropped and never collected, and the physics' overlap pairs and the
// process's resident memory with them. Coins ignore coins, so the pairs stay those of the units.
void BM_MatchFrameWithCoinsLyingAbout(benchmark::State& state) {
    LoadedLevel level = LoadFullField();
    Warm(level, 120);
    size_t next = 0;
    for (int64_t coin = 0; coin < state.range(0); ++coin) {
        level.units[next++ % level.units.size()]->TakeDamage(1000);
        if (coin % 4 == 3) Warm(level, 1);  // the dead go back to their pools and out again
    }
    Warm(level, 60);
    for (auto _ : state) {
        RespawnIdleUnits(level.units);
        level.engine->input().BeginFrame();
        level.engine->Frame(kFrame);
    }
    std::vector<Entity*> coins;
    level.engine->world().FindAllWithTag("Coin", coins);
    state.counters["coins"] = static_cast<double>(coins.size());
    state.counters["pairs"] =
        static_cast<double>(level.engine->world().services().Get<Physics2D>().PairCount());
    state.counters["rss MB"] = ResidentMegabytes();
    Engine::SetGameRegistration(nullptr);
}
BENCHMARK(BM_MatchFrameWithCoinsLyingAbout)
    ->Arg(0)
    ->Arg(500)
    ->Arg(2500)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace td::bench
