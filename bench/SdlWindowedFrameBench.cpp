// What a windowed frame of the game costs the whole process: level 02-08 played by its reference
// plan, drawn and presented in a real window through its busiest ten seconds (the ten seconds with
// the most sprites on the field), at 1280x720 and at 2400x1080; and the main menu at rest in the
// real binary. CPU time is the process's (getrusage, or /proc for the binary), so the renderer's
// own threads (Mesa's llvmpipe rasterises on several) count with the game's.
//
// Run under a display large enough for both sizes:
//   xvfb-run -a -s "-screen 0 2400x1080x24" build/release/bench/td_sdl_bench

#include "game/GameRegistry.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/harness/Runner.h"
#include "platform/input/Input.h"
#include "platform/render/SpriteRenderer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// What a frame asks of the renderer (calls, batches, pixels) is reported where the renderer counts
// it; the benchmark also builds in older trees, which do not, to be measured against them.
#if __has_include("platform/backend/sdl/DrawStats.h")
#define TD_BENCH_DRAW_STATS 1
#endif

namespace td::bench {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int64_t kMeasuredFrames = 600;  // ten seconds of play
const char* const kLevel = "02-08";

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::filesystem::path ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "td-sdl-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// Level 02-08 played by its reference plan at the fixed frame time, with saves of its own.
class PlannedMatch {
  public:
    PlannedMatch(int width, int height) : saves_(ScratchDirectory()) {
        Engine::SetGameRegistration(&game::RegisterGameTypes);
        Application::SetPersistentDataPath(saves_);
        engine_ = std::make_unique<Engine>(EngineOptions{.contentRoot = TD_BENCH_CONTENT_DIR,
                                                         .screenWidth = width,
                                                         .screenHeight = height,
                                                         .deterministicLoading = true,
                                                         .seed = 1});
        loaded_ = engine_->scenes().LoadSceneNow(kLevel);
        RunOptions options;
        options.inputFile = std::string(TD_BENCH_PLANS_DIR) + "/" + kLevel + ".jsonl";
        runner_ = std::make_unique<Runner>(*engine_, options);
        std::string error;
        loaded_ = loaded_ && runner_->Prepare(error);
    }
    ~PlannedMatch() {
        runner_.reset();
        engine_.reset();
        Engine::SetGameRegistration(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(saves_, ignored);
    }
    PlannedMatch(const PlannedMatch&) = delete;
    PlannedMatch& operator=(const PlannedMatch&) = delete;

    bool loaded() const { return loaded_; }
    bool ended() const { return runner_->ShouldStop(); }
    Engine& engine() { return *engine_; }

    void Step() {
        engine_->input().BeginFrame();
        runner_->FeedScript(kFrame);
        engine_->Frame(kFrame);
        runner_->EndFrame();
    }

    int SpritesShown() const {
        int count = 0;
        for (const auto& entity : engine_->world().entities()) {
            if (!entity->activeInHierarchy()) continue;
            const auto* sprite = entity->GetComponent<SpriteRenderer>();
            if (sprite && sprite->enabled() && sprite->sprite) ++count;
        }
        return count;
    }

  private:
    std::filesystem::path saves_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Runner> runner_;
    bool loaded_ = false;
};

// The first frame of the play's busiest ten seconds, found by playing it headless once.
int64_t BusiestStart() {
    static const int64_t start = [] {
        PlannedMatch match(1280, 720);
        std::vector<int> sprites;
        while (match.loaded() && !match.ended()) {
            match.Step();
            sprites.push_back(match.SpritesShown());
        }
        int64_t best = 0;
        int64_t bestSum = -1;
        int64_t sum = 0;
        for (size_t i = 0; i < sprites.size(); ++i) {
            sum += sprites[i];
            if (i >= static_cast<size_t>(kMeasuredFrames)) sum -= sprites[i - kMeasuredFrames];
            if (i + 1 >= static_cast<size_t>(kMeasuredFrames) && sum > bestSum) {
                bestSum = sum;
                best = static_cast<int64_t>(i + 1) - kMeasuredFrames;
            }
        }
        return best;
    }();
    return start;
}

// Frames drawn whole so far, by why, in renderers that count them (older trees do not); with
// TD_BENCH_LOG_WHOLE set, each is logged as it is drawn.
template <typename Renderer>
std::vector<std::pair<std::string, size_t>> WholeFrames(Renderer& renderer) {
    std::vector<std::pair<std::string, size_t>> counts;
    if constexpr (requires { renderer.framesWhole(Renderer::Whole::Asked); }) {
        using Whole = typename Renderer::Whole;
        for (size_t kind = 0; kind < static_cast<size_t>(Whole::kKinds); ++kind) {
            const auto why = static_cast<Whole>(kind);
            counts.emplace_back(Renderer::WholeName(why), renderer.framesWhole(why));
        }
    }
    return counts;
}

template <typename Renderer>
void LogWholeFramesIfAsked(Renderer& renderer) {
    if constexpr (requires { renderer.LogWholeFrames(true); }) {
        if (std::getenv("TD_BENCH_LOG_WHOLE") == nullptr) return;
        renderer.LogWholeFrames(true);
        Debug::SetStderrMinimumLevel(LogLevel::Info);
    }
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

void BM_WindowedMatchFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int64_t start = BusiestStart();
    PlannedMatch match(width, height);
    if (!match.loaded()) return state.SkipWithError("level 02-08 or its plan cannot be loaded");
    for (int64_t frame = 0; frame < start && !match.ended(); ++frame) match.Step();
    // Without vsync: a frame's time is then its work, not the wait for the display.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    sdl::SdlWindow window;
    std::string error;
    if (!window.Open({.width = width, .height = height}, error)) return state.SkipWithError(error.c_str());
    const Vector2Int pixels = window.pixelSize();
    match.engine().SetScreenSize(pixels.x, pixels.y);
    sdl::SdlRenderer renderer(window.renderer(), TD_BENCH_CONTENT_DIR, window.displayScale());
#ifdef TD_BENCH_DRAW_STATS
    // 0: every sprite with a texture and a copy of its own and every frame drawn whole, as the
    // window drew before batches and frames of changes only.
    const bool batched = state.range(2) != 0;
    renderer.BatchSprites(batched);
    renderer.DrawChangesOnly(batched);
    double calls = 0;
    double batches = 0;
    std::array<double, sdl::DrawStats::kPasses> covered{};
#endif
    // The textures of what shows are made before the measured frames.
    for (int i = 0; i < 5; ++i) {
        renderer.Draw(match.engine());
        window.Present();
    }
    LogWholeFramesIfAsked(renderer);
    const std::vector<std::pair<std::string, size_t>> wholeBefore = WholeFrames(renderer);
#ifdef TD_BENCH_DRAW_STATS
    const size_t changesBefore = renderer.framesOfChanges();
#endif
    std::vector<double> frameMs;
    frameMs.reserve(static_cast<size_t>(kMeasuredFrames));
    int64_t sprites = 0;
    const double cpuBefore = ProcessCpuSeconds();
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        match.Step();
        renderer.Draw(match.engine());
        window.Present();
        frameMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
        sprites += match.SpritesShown();
#ifdef TD_BENCH_DRAW_STATS
        const sdl::DrawStats& stats = renderer.stats();
        calls += stats.calls;
        batches += stats.batches;
        for (size_t pass = 0; pass < covered.size(); ++pass) covered[pass] += stats.pixels[pass];
#endif
    }
    const double cpu = ProcessCpuSeconds() - cpuBefore;
    const double frames = static_cast<double>(state.iterations());
    state.counters["cpu_ms_per_frame"] = cpu * 1000 / frames;
    state.counters["wall_ms_median"] = Percentile(frameMs, 0.5);
    state.counters["wall_ms_p99"] = Percentile(frameMs, 0.99);
    state.counters["wall_ms_max"] = Percentile(frameMs, 1.0);
    state.counters["frames_over_16.7ms"] = static_cast<double>(
        std::count_if(frameMs.begin(), frameMs.end(), [](double ms) { return ms > 1000.0 / 60.0; }));
    state.counters["sprites"] = static_cast<double>(sprites) / frames;
#ifdef TD_BENCH_DRAW_STATS
    // Per frame: SDL drawing calls, the driver's draw calls SDL makes of them, and the screen
    // pixels drawn (in screens' worth) by all passes and by each.
    state.counters["draw_calls"] = calls / frames;
    state.counters["frames_of_changes_only"] =
        static_cast<double>(renderer.framesOfChanges() - changesBefore);
    // The frames drawn whole, by why (the counters name the reasons with underscores).
    const std::vector<std::pair<std::string, size_t>> wholeAfter = WholeFrames(renderer);
    for (size_t kind = 0; kind < wholeAfter.size(); ++kind) {
        std::string name = "whole_" + wholeAfter[kind].first;
        std::replace(name.begin(), name.end(), ' ', '_');
        state.counters[name] = static_cast<double>(wholeAfter[kind].second - wholeBefore[kind].second);
    }
    state.counters["batches"] = batches / frames;
    const double screen = static_cast<double>(pixels.x) * static_cast<double>(pixels.y);
    double total = 0;
    for (const double each : covered) total += each;
    state.counters["screens_drawn"] = total / frames / screen;
    const char* const names[] = {"clear", "still_layers", "world", "widgets", "text", "overlay"};
    for (size_t pass = 0; pass < covered.size(); ++pass)
        state.counters[std::string("screens_") + names[pass]] = covered[pass] / frames / screen;
    if (!batched)
        state.SetLabel(std::string(window.rendererName()) + " renderer, from frame " + std::to_string(start) +
                       ", unbatched and whole");
    else
#endif
        state.SetLabel(std::string(window.rendererName()) + " renderer, from frame " + std::to_string(start));
}
BENCHMARK(BM_WindowedMatchFrame)
    ->Args({1280, 720, 1})
    ->Args({2400, 1080, 1})
#ifdef TD_BENCH_DRAW_STATS
    ->Args({1280, 720, 0})
    ->Args({2400, 1080, 0})
#endif
    ->Iterations(kMeasuredFrames)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// User and system CPU seconds of a process and its threads so far, from /proc; negative when gone.
double ChildCpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return -1;
    // The name (field 2) is in parentheses and may hold spaces: count fields after its end.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double user = 0;
    double system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) user = std::stod(field);
        if (index == 15) {
            system = std::stod(field);
            break;
        }
    }
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The real binary on the main menu, left alone: the share of one core it uses once started (from
// its fourth second to its twelfth).
void BM_MenuAtRest(benchmark::State& state) {
    constexpr double kSettle = 4;
    constexpr double kMeasured = 8;
    const std::filesystem::path scratch = ScratchDirectory();
    double share = 0;
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
            const std::string saves = (scratch / "data").string();
            execl(TD_BENCH_BINARY, TD_BENCH_BINARY, "--scene", "main menu", "--seconds", "14", "--data-dir",
                  saves.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettle));
        const double before = ChildCpuSeconds(child);
        std::this_thread::sleep_for(std::chrono::duration<double>(kMeasured));
        const double after = ChildCpuSeconds(child);
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
        if (before < 0 || after < 0) return state.SkipWithError("the game ended before it was measured");
        share = (after - before) / kMeasured;
    }
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    state.counters["core_percent"] = share * 100;
}
BENCHMARK(BM_MenuAtRest)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace td::bench
