// Loading a level scene: the shipped scene, whose ground, road, path and build grid are made from
// its map while it is built, against the same level written out in full (what the scene files
// held before levels came from maps). Measured: building the scene with its creation steps, and
// destroying it. And loading a level warm through the scene manager, as restarting a level does:
// the scene's file and every template it uses already parsed.

#include "enemies/LevelMapEntities.h"
#include "game/GameRegistry.h"

#include "platform/content/EntityBuilder.h"
#include "platform/content/Resources.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace td::bench {
namespace {

constexpr const char* kLevel = "Scenes/World2/02-05";

std::unique_ptr<Engine> MakeEngine() {
    Engine::SetGameRegistration(&game::RegisterGameTypes);
    return std::make_unique<Engine>(EngineOptions{.contentRoot = TD_BENCH_CONTENT_DIR, .seed = 7});
}

// The level scene with every generated entry replaced by what its generator makes.
Json WrittenOut(Engine& engine) {
    Json scene = engine.resources().Document(kLevel);
    Json entities = Json::array();
    for (const Json& entry : scene["entities"]) {
        if (!entry.contains("generate")) {
            entities.push_back(entry);
            continue;
        }
        for (const Json& made : game::GenerateLevelMapEntities(entry, engine.resources()))
            entities.push_back(made);
    }
    scene["entities"] = entities;
    return scene;
}

// Builds the scene (every entity created, enabled and awake), then destroys it again.
void BuildRepeatedly(benchmark::State& state, Engine& engine, const Json& scene) {
    SceneId next = 1000;
    for (auto _ : state) {
        const SceneId id = next++;
        EntityBuilder(engine.world()).BuildScene(scene, "bench", id);
        engine.world().DestroyScene(id);
    }
}

void BM_LoadLevelSceneFromItsMap(benchmark::State& state) {
    std::unique_ptr<Engine> engine = MakeEngine();
    BuildRepeatedly(state, *engine, engine->resources().Document(kLevel));
}
BENCHMARK(BM_LoadLevelSceneFromItsMap)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LoadLevelSceneWrittenOut(benchmark::State& state) {
    std::unique_ptr<Engine> engine = MakeEngine();
    BuildRepeatedly(state, *engine, WrittenOut(*engine));
}
BENCHMARK(BM_LoadLevelSceneWrittenOut)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LoadLevelSceneWarm(benchmark::State& state) {
    Engine::SetGameRegistration(&game::RegisterGameTypes);
    auto engine = std::make_unique<Engine>(EngineOptions{.contentRoot = TD_BENCH_CONTENT_DIR, .seed = 7});
    engine->scenes().LoadSceneNow("Scenes/World2/02-08");
    std::vector<double> milliseconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        engine->scenes().LoadSceneNow("Scenes/World2/02-08");
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    engine.reset();
    Engine::SetGameRegistration(nullptr);
}
BENCHMARK(BM_LoadLevelSceneWarm)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
}  // namespace td::bench
