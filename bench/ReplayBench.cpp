// What recording a session costs a frame of level 01-01 in play: the recorder's own work each frame
// (the input compared, a few records written and sent to the file as the frame's block; here the
// pointer moves every frame), the state digest it takes once a second of real time, and the whole
// frame with and without recording.

#include "AllocationCounter.h"
#include "game/GameRegistry.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/harness/FileSyncer.h"
#include "platform/harness/ReplayRecorder.h"
#include "platform/harness/StateDigest.h"
#include "platform/harness/StateDump.h"
#include "platform/input/Input.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>

#include <filesystem>
#include <memory>

namespace td::bench {
namespace {

constexpr double kFrame = 1.0 / 60.0;

std::unique_ptr<Engine> LevelInPlay() {
    Engine::SetGameRegistration(&game::RegisterGameTypes);
    auto engine = std::make_unique<Engine>(EngineOptions{.contentRoot = TD_BENCH_CONTENT_DIR, .seed = 7});
    engine->scenes().LoadSceneNow("Scenes/World1/01-01");
    // Twenty seconds in: the first round's units are on the road.
    for (int i = 0; i < 1200; ++i) {
        engine->input().BeginFrame();
        engine->Frame(kFrame);
    }
    return engine;
}

std::filesystem::path ScratchFile() {
    return std::filesystem::temp_directory_path() / "td-replay-bench.tdreplay";
}

bool StartRecording(ReplayRecorder& recorder, Engine& engine) {
    ReplayHeader header;
    header.gameVersion = "bench";
    header.screenWidth = engine.screenWidth();
    header.screenHeight = engine.screenHeight();
    header.startScene = "Scenes/World1/01-01";
    std::string error;
    if (!recorder.Open(ScratchFile(), header, error)) return false;
    recorder.Attach(engine);
    return true;
}

void MovePointer(Engine& engine, int64_t frame) {
    engine.input().SetPointerPosition({static_cast<float>(frame % 1280), 300});
}

// The recorder alone: the input compared and the records of one frame written, no digest.
void BM_RecorderFrame(benchmark::State& state) {
    std::unique_ptr<Engine> engine = LevelInPlay();
    ReplayRecorder recorder;
    if (!StartRecording(recorder, *engine)) return state.SkipWithError("cannot write the scratch replay");
    const uint64_t allocationsBefore = AllocationCount();
    int64_t frames = 0;
    for (auto _ : state) {
        engine->input().BeginFrame();
        MovePointer(*engine, frames);
        recorder.BeforeFrame(kFrame);
        recorder.AfterFrame();
        ++frames;
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(AllocationCount() - allocationsBefore) / static_cast<double>(frames));
    state.counters["bytes/frame"] =
        benchmark::Counter(static_cast<double>(recorder.size()) / static_cast<double>(frames));
    recorder.Finish();
    engine.reset();
    std::filesystem::remove(ScratchFile());
    Engine::SetGameRegistration(nullptr);
}
BENCHMARK(BM_RecorderFrame)
    ->Iterations(200000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The digest a recording takes once a second, and the whole state's digest of the session's end.
void BM_FrameDigest(benchmark::State& state) {
    std::unique_ptr<Engine> engine = LevelInPlay();
    const uint64_t allocationsBefore = AllocationCount();
    int64_t digests = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FrameDigest(*engine));
        ++digests;
    }
    state.counters["allocs/digest"] = benchmark::Counter(
        static_cast<double>(AllocationCount() - allocationsBefore) / static_cast<double>(digests));
    engine.reset();
    Engine::SetGameRegistration(nullptr);
}
BENCHMARK(BM_FrameDigest)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StateDigest(benchmark::State& state) {
    std::unique_ptr<Engine> engine = LevelInPlay();
    const uint64_t allocationsBefore = AllocationCount();
    int64_t digests = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StateDigest(*engine));
        ++digests;
    }
    state.counters["allocs/digest"] = benchmark::Counter(
        static_cast<double>(AllocationCount() - allocationsBefore) / static_cast<double>(digests));
    engine.reset();
    Engine::SetGameRegistration(nullptr);
}
BENCHMARK(BM_StateDigest)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The end dump's text of the level in play (what --dump writes): written straight from the
// entities (0) and, for comparison in the same run, by building the whole tree first and printing
// it, as it was written before (1).
void BM_StateDump(benchmark::State& state) {
    std::unique_ptr<Engine> engine = LevelInPlay();
    const bool throughTree = state.range(0) == 1;
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text =
            throughTree
                ? DumpState(*engine).dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n'
                : DumpStateText(*engine);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    engine.reset();
    Engine::SetGameRegistration(nullptr);
}
BENCHMARK(BM_StateDump)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A whole frame of the level, without (0) and with (1) recording.
void BM_LevelFrame(benchmark::State& state) {
    std::unique_ptr<Engine> engine = LevelInPlay();
    ReplayRecorder recorder;
    const bool recording = state.range(0) == 1;
    if (recording && !StartRecording(recorder, *engine))
        return state.SkipWithError("cannot write the scratch replay");
    int64_t frames = 0;
    for (auto _ : state) {
        engine->input().BeginFrame();
        MovePointer(*engine, frames);
        if (recording) recorder.BeforeFrame(kFrame);
        engine->Frame(kFrame);
        if (recording) recorder.AfterFrame();
        ++frames;
    }
    if (recording) recorder.Finish();
    engine.reset();
    std::filesystem::remove(ScratchFile());
    Engine::SetGameRegistration(nullptr);
}
BENCHMARK(BM_LevelFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A second of a session's file on the frame thread: sixty frames' blocks written (31 bytes each,
// as BM_RecorderFrame writes them), then the second's sync to the disk, waited for on the frame
// thread (0) or handed to the syncing thread (1), as the recorder does.
void BM_SecondOfSessionFile(benchmark::State& state) {
    const std::filesystem::path file = ScratchFile();
    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    if (fd < 0) return state.SkipWithError("cannot write the scratch replay");
    const bool beside = state.range(0) == 1;
    FileSyncer syncer;
    syncer.Follow(fd);
    const std::array<uint8_t, 31> block{};
    for (auto _ : state) {
        for (int frame = 0; frame < 60; ++frame) {
            if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
                return state.SkipWithError("cannot write the scratch replay");
        }
        if (beside) {
            syncer.Request();
        } else {
            benchmark::DoNotOptimize(::fdatasync(fd));
        }
    }
    syncer.Follow(-1);
    state.counters["syncs beside"] = syncer.done();
    ::close(fd);
    std::filesystem::remove(file);
}
BENCHMARK(BM_SecondOfSessionFile)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace td::bench
