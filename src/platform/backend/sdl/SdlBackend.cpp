#include "platform/backend/sdl/SdlBackend.h"

#include "platform/audio/AudioSystem.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/backend/sdl/SdlInput.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/harness/Runner.h"
#include "platform/input/Input.h"

#include <SDL.h>

#include <cstdio>

namespace td {
namespace {

using sdl::SdlInput;
using sdl::SdlWindow;

// The app is paused while minimised or sent to the background (phones), resumed when it is back.
class AppPause {
  public:
    explicit AppPause(World& world) : world_(world) {}
    void Set(bool paused) {
        if (paused == paused_) return;
        paused_ = paused;
        world_.BroadcastApplicationPause(paused);
    }

  private:
    World& world_;
    bool paused_ = false;
};

void FollowWindowSize(Engine& engine, const SdlWindow& window, SdlInput& input) {
    const Vector2Int pixels = window.pixelSize();
    const Vector2Int points = window.pointSize();
    engine.SetScreenSize(pixels.x, pixels.y);
    input.SetWindowSize({static_cast<float>(points.x), static_cast<float>(points.y)},
                        {static_cast<float>(pixels.x), static_cast<float>(pixels.y)});
}

void HandleWindowEvent(const SDL_WindowEvent& event, Engine& engine, const SdlWindow& window, SdlInput& input,
                       AppPause& pause) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            FollowWindowSize(engine, window, input);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            pause.Set(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            pause.Set(false);
            break;
        default:
            break;
    }
}

void PollEvents(Engine& engine, SdlWindow& window, SdlInput& input, AppPause& pause) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (input.Apply(event, engine.input())) continue;
        switch (event.type) {
            case SDL_QUIT:  // the close button, and SDL's handlers for SIGINT and SIGTERM
                Application::Quit();
                break;
            case SDL_WINDOWEVENT:
                HandleWindowEvent(event.window, engine, window, input, pause);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                pause.Set(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                pause.Set(false);
                break;
            default:
                break;
        }
    }
    if (engine.input().keyDown(KeyCode::F11)) {
        window.ToggleFullscreen();
        FollowWindowSize(engine, window, input);
    }
}

// Real time between frames, in seconds; the first frame takes the nominal frame time.
class FrameClock {
  public:
    explicit FrameClock(double firstFrame) : first_(firstFrame) {}
    double Tick() {
        const Uint64 now = SDL_GetPerformanceCounter();
        const double delta = last_ == 0 ? first_
                                        : static_cast<double>(now - last_) /
                                              static_cast<double>(SDL_GetPerformanceFrequency());
        last_ = now;
        return delta;
    }

  private:
    double first_;
    Uint64 last_ = 0;
};

}  // namespace

int RunWindowed(Engine& engine, const RunOptions& options) {
    Runner runner(engine, options);
    std::string error;
    if (!runner.Prepare(error)) {
        Debug::LogError(error);
        return 2;
    }
    SdlWindow window;
    if (!window.Open({.width = engine.screenWidth(),
                      .height = engine.screenHeight(),
                      .fullscreen = options.fullscreen},
                     error)) {
        std::fprintf(stderr, "turret-defense: %s\n", error.c_str());
        return 2;
    }
    sdl::SdlAudio audio;
    if (audio.Open()) {
        engine.audio().SetBackend(&audio);
        audio.MixerChanged(engine.audio().mixer());
    }
    sdl::SdlRenderer renderer(window.renderer(), engine.options().contentRoot, window.displayScale());
    SdlInput input;
    AppPause pause(engine.world());
    FollowWindowSize(engine, window, input);
    FrameClock clock(options.frameTime);
    while (!runner.ShouldStop()) {
        const double delta = clock.Tick();
        engine.input().BeginFrame();
        input.BeginFrame(engine.input());
        PollEvents(engine, window, input, pause);
        runner.FeedScript(delta);
        engine.Frame(delta);
        audio.Update();
        renderer.Draw(engine);
        if (runner.ShouldStop() && !options.screenshotFile.empty())
            window.SaveScreenshot(options.screenshotFile);
        window.Present();
        if (window.minimized()) SDL_Delay(50);  // vsync does not pace a hidden window
    }
    runner.Finish();
    engine.audio().SetBackend(nullptr);
    return 0;
}

}  // namespace td
