// Loading a level scene warm: the scene's file and every template it uses are already parsed, so
// what is measured is building the entities and running their creation steps. The level replaces
// itself each iteration, as restarting a level does.

#include "game/GameRegistry.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace td::bench {
namespace {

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
