/*
 * Plays a recorded run in a window, with sound when an audio device opens. Each turn of the loop
 * runs as many recorded frames as real time times the speed calls for, draws one picture, and
 * sleeps if the replay is ahead. The runner supplies frame times and script input and decides when
 * to stop; window events are read only to notice closing.
 */
#include "platform/backend/sdl/SdlReplayViewer.h"
#include "platform/backend/sdl/SdlLibrary.h"

#include "platform/audio/AudioSystem.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/core/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/harness/ReplayPlayer.h"
#include "platform/harness/Runner.h"
#include "platform/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

namespace td {
namespace {

// More frames than this to one picture and the replay falls behind rather than freezing.
constexpr int kMostFramesPerPicture = 64;

// The window's events: only its closing matters.
bool WindowClosed() {
    // The queue is emptied even after a quit event is seen, so nothing is left over for the next
    // picture.
    bool closed = false;
    SDL_Event event;
    while (sdl::Library().SDL_PollEvent(&event)) closed = closed || event.type == SDL_QUIT;
    return closed;
}

// The game's screen follows the recording; the window follows the game's screen.
void FollowRecordedScreen(const Engine& engine, const sdl::SdlWindow& window) {
    // Compared in pixels, but SDL sets window sizes in points: a recorded 1920x1080 screen at
    // display scale 2 asks for a 960x540 window. A fullscreen window is left alone.
    const Vector2Int pixels = window.pixelSize();
    if (window.fullscreen() || (pixels.x == engine.screenWidth() && pixels.y == engine.screenHeight()))
        return;
    const float scale = window.displayScale() > 0 ? window.displayScale() : 1.0f;
    sdl::Library().SDL_SetWindowSize(window.window(),
                                     static_cast<int>(static_cast<float>(engine.screenWidth()) / scale),
                                     static_cast<int>(static_cast<float>(engine.screenHeight()) / scale));
}

// The ticks are subtracted as integers before the conversion to double, which keeps precision when
// the counter is large.
double SecondsSince(Uint64 start) {
    return static_cast<double>(sdl::Library().SDL_GetPerformanceCounter() - start) /
           static_cast<double>(sdl::Library().SDL_GetPerformanceFrequency());
}

}  // namespace

int WatchReplay(Engine& engine, const RunOptions& options) {
    Runner runner(engine, options);
    std::string error;
    if (!sdl::LoadSdlLibraries(error)) {
        std::fprintf(stderr, "turret-defense: %s\n", error.c_str());
        return 2;
    }
    sdl::SdlWindow window;
    if (!window.Open({.width = engine.screenWidth(),
                      .height = engine.screenHeight(),
                      .fullscreen = options.fullscreen},
                     error)) {
        std::fprintf(stderr, "turret-defense: %s\n", error.c_str());
        return 2;
    }
    sdl::SdlAudio audio;
    // Without an audio device the replay still runs, silently.
    if (audio.Open()) {
        engine.audio().SetBackend(&audio);  // the sources already playing sound from now on
    }
    sdl::SdlRenderer renderer(window.renderer(), engine.options().contentRoot, window.displayScale());
    // A speed of 0.5 plays at 1, and 20 plays at 8.
    const double speed = std::clamp(options.replaySpeed, 1.0, 8.0);
    const Uint64 start = sdl::Library().SDL_GetPerformanceCounter();
    double played = 0;  // recorded real time played so far
    while (!runner.ShouldStop()) {
        if (WindowClosed()) {
            Debug::Log(fmt::format("The replay was stopped in the window after {} frames",
                                   options.replay->framesPlayed()));
            break;
        }
        // Recorded time that should have been played by now: half a second after the start at
        // speed 4, that is 2 seconds.
        const double due = SecondsSince(start) * speed;
        int frames = 0;
        // At least one frame runs for each picture, even when the replay is ahead. The order
        // matters: input is begun, then fed from the script, then read by the engine's frame.
        do {
            const double delta = runner.FrameDelta(0);
            engine.input().BeginFrame();
            runner.FeedScript(delta);
            engine.Frame(delta);
            runner.EndFrame();
            played += delta;
        } while (++frames < kMostFramesPerPicture && played < due && !runner.ShouldStop());
        audio.Update();
        FollowRecordedScreen(engine, window);
        renderer.Draw(engine);
        window.Present();
        // With 2.1 recorded seconds played at speed 4 and 0.5 real seconds gone, 0.525 - 0.5
        // leaves a delay of 25 ms. When behind there is no delay, and later pictures run more
        // frames to catch up.
        const double ahead = played / speed - SecondsSince(start);
        if (ahead > 0) sdl::Library().SDL_Delay(static_cast<Uint32>(ahead * 1000));
    }
    const int status = runner.Finish();
    // The backend is a local of this function, so the engine must let go of it before it is
    // destroyed on return.
    engine.audio().SetBackend(nullptr);
    return status;
}

}  // namespace td
