#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlLibrary.h"

#include "platform/audio/AudioSystem.h"
#include "platform/backend/sdl/SdlAppEvents.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/backend/sdl/SdlInput.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/backend/sdl/SpriteRasters.h"
#include "platform/backend/sdl/ThreadLocale.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/StartupTimes.h"
#include "platform/core/WindowSettings.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/harness/Runner.h"
#include "platform/input/Input.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace td {
namespace {

using sdl::SdlInput;
using sdl::SdlWindow;

void FollowWindowSize(Engine& engine, const SdlWindow& window, SdlInput& input) {
    const Vector2Int pixels = window.pixelSize();
    const Vector2Int points = window.pointSize();
    engine.SetScreenSize(pixels.x, pixels.y);
    input.SetWindowSize({static_cast<float>(points.x), static_cast<float>(points.y)},
                        {static_cast<float>(pixels.x), static_cast<float>(pixels.y)});
}

void PollEvents(Engine& engine, SdlWindow& window, SdlInput& input, sdl::SdlAppEvents& app) {
    SDL_Event event;
    while (sdl::Library().SDL_PollEvent(&event)) {
        if (input.Apply(event, engine.input()) || app.Apply(event)) continue;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            FollowWindowSize(engine, window, input);
    }
    // F11 and the settings screen both change the settings' full screen; the window follows them.
    if (engine.input().keyDown(KeyCode::F11)) {
        PlayerSettings settings = Application::Settings();
        settings.fullscreen = !window.fullscreen();
        Application::SetSettings(settings);
    }
    if (Application::Settings().fullscreen != window.fullscreen()) {
        window.ToggleFullscreen();
        FollowWindowSize(engine, window, input);
        if (Application::Settings().fullscreen != window.fullscreen()) {
            PlayerSettings settings = Application::Settings();
            settings.fullscreen = window.fullscreen();  // the desktop refused it
            Application::UseSettings(settings);
        }
    }
}

// Real time since the previous frame, in seconds; the first frame takes the nominal frame time.
double FrameSeconds(Uint64& previous, double firstFrame) {
    const Uint64 now = sdl::Library().SDL_GetPerformanceCounter();
    const double seconds = previous == 0
                               ? firstFrame
                               : static_cast<double>(now - previous) /
                                     static_cast<double>(sdl::Library().SDL_GetPerformanceFrequency());
    previous = now;
    return seconds;
}

#ifdef __EMSCRIPTEN__
EM_JS(void, TellPageGameEnded, (int status), {
    if (Module.onGameEnded) Module.onGameEnded(status);
});
#else
// At most this many threads rasterise the first frame's sprites ahead of it.
constexpr int kRasterThreads = 4;

// Runs a game's preparation on a thread of its own, then forecasts the sprites of its first frame
// and starts rasterising them. The thread reads numbers in a "C" locale of its own (ThreadLocale).
// What it throws is thrown again by Join.
class PreparationThread {
  public:
    explicit PreparationThread(const GamePreparation& prepare)
        : thread_([this, &prepare] { Run(prepare); }) {}
    ~PreparationThread() {
        if (thread_.joinable()) thread_.join();
    }
    PreparationThread(const PreparationThread&) = delete;
    PreparationThread& operator=(const PreparationThread&) = delete;

    PreparedGame Join() {
        thread_.join();
        if (thrown_) std::rethrow_exception(thrown_);
        return std::move(game_);
    }
    const StartupTimes& steps() const { return steps_; }
    // The first frame's sprites being rasterised; null when the preparation failed.
    std::unique_ptr<sdl::SpriteRasters> TakeRasters() { return std::move(rasters_); }

  private:
    void Run(const GamePreparation& prepare) {
        const sdl::ThreadLocale c;
        steps_ = StartupTimes();
        try {
            game_ = prepare(steps_);
            if (!game_.engine) return;
            // The window's display scale is not known yet: the usual one. A sprite drawn at
            // another size than forecast is rasterised when it is drawn, as without a forecast.
            std::vector<sdl::RasterRequest> forecast = sdl::SdlRenderer::Forecast(*game_.engine, 1.0f);
            rasters_ =
                std::make_unique<sdl::SpriteRasters>(std::move(forecast), sdl::SpareThreads(kRasterThreads));
            steps_.Mark("sprite forecast");
        } catch (...) {
            thrown_ = std::current_exception();
        }
    }

    PreparedGame game_;
    StartupTimes steps_;
    std::unique_ptr<sdl::SpriteRasters> rasters_;
    std::exception_ptr thrown_;
    std::thread thread_;  // last: it starts once the rest exists
};
#endif

// The frame loop in an open window, from the first frame to the end of the run. `rasters`: the
// first frame's sprites rasterised ahead, or null. What it refers to outlives it.
class FrameLoop {
  public:
    FrameLoop(Engine& engine, Runner& runner, SdlWindow& window, StartupTimes& startup,
              std::unique_ptr<sdl::SpriteRasters> rasters)
        : engine_(engine), runner_(runner), window_(window), startup_(startup), rasters_(std::move(rasters)) {
        const Vector2Int pixels = window.pixelSize();
        Debug::Log(
            fmt::format("Window {}x{} pixels, {} renderer", pixels.x, pixels.y, window.rendererName()));
        // Before the first frame, whose end starts the first sounds: what is heard starts with it.
        // Opening the device may start a sound server: no other thread of ours runs then (see
        // SdlWindow::StartVideo).
        if (rasters_) rasters_->Finish();
        if (audio_.Open())
            engine.audio().SetBackend(&audio_);  // the sources already playing sound from now on
        startup.Mark("audio");
        renderer_.emplace(window.renderer(), engine.options().contentRoot, window.displayScale());
        renderer_->UseRasters(rasters_.get());
        startup.Mark("fonts");
        FollowWindowSize(engine, window, input_);
    }

    bool done() const { return runner_.ShouldStop(); }

    void Frame() {
        const RunOptions& options = runner_.options();
        const double delta = FrameSeconds(previousFrame_, options.frameTime);
        engine_.input().BeginFrame();
        input_.BeginFrame(engine_.input());
        PollEvents(engine_, window_, input_, app_);
        runner_.FeedScript(delta);
        engine_.Frame(delta);
        runner_.EndFrame();
        audio_.Update();
        FirstFrameStep("first frame");
        renderer_->Draw(engine_);
        FirstFrameStep("first draw");
        if (runner_.ShouldStop() && !options.screenshotFile.empty()) {
            window_.SaveScreenshot(options.screenshotFile);
            FirstFrameStep("screenshot");
        }
        window_.Present();
        if (!presented_) {
            startup_.Mark("first present");
            startup_.WriteTrace();
            presented_ = true;
            // The rasters drawn are taken; the threads may still be making some the frame did not need.
            renderer_->UseRasters(nullptr);
            rasters_.reset();
            // Rasterising the icon is time the first frame need not wait for.
            window_.SetIcon((engine_.options().contentRoot / "Sprites" / "AppIcon.svg").string());
        }
#ifndef __EMSCRIPTEN__
        if (window_.minimized()) sdl::Library().SDL_Delay(50);  // vsync does not pace a hidden window
#endif
    }

    // Ends the run; its exit status.
    int End() {
        const RunOptions& options = runner_.options();
        if (!options.windowSettingsFile.empty()) {
            const Vector2Int size = window_.windowedSize();
            SaveWindowSettings(options.windowSettingsFile,
                               {.width = size.x, .height = size.y, .fullscreen = window_.fullscreen()});
        }
        const int status = runner_.Finish();
        engine_.audio().SetBackend(nullptr);
        return status;
    }

  private:
    void FirstFrameStep(std::string_view step) {
        if (!presented_) startup_.Mark(step);
    }

    Engine& engine_;
    Runner& runner_;
    SdlWindow& window_;
    StartupTimes& startup_;
    std::unique_ptr<sdl::SpriteRasters> rasters_;
    sdl::SdlAudio audio_;
    std::optional<sdl::SdlRenderer> renderer_;
    SdlInput input_;
    sdl::SdlAppEvents app_{engine_.world()};
    Uint64 previousFrame_ = 0;
    bool presented_ = false;
};

#ifdef __EMSCRIPTEN__
// The browser's frames are the page's animation frames: the page calls the loop once a frame
// until the run ends. This returns at once; the loop and what it refers to are never freed (the
// caller's stack is: each must live on the heap or in static storage).
void RunInPage(FrameLoop* loop) {
    static FrameLoop* running = nullptr;
    running = loop;
    emscripten_set_main_loop(
        [] {
            if (!running->done()) {
                running->Frame();
                return;
            }
            emscripten_cancel_main_loop();
            TellPageGameEnded(running->End());
        },
        0, false);
}
#endif

}  // namespace

int RunWindowed(const WindowRequest& request, const GamePreparation& prepare) {
#ifdef __EMSCRIPTEN__
    static StartupTimes untimed;  // the run outlives this call (see RunInPage)
#else
    StartupTimes untimed;
#endif
    StartupTimes& startup = request.startup ? *request.startup : untimed;
    std::string error;
    if (!sdl::LoadSdlLibraries(error)) {
        std::fprintf(stderr, "turret-defense: %s\n", error.c_str());
        return 2;
    }
    startup.Mark("window libraries");
    SdlWindow::NameApplication(TD_APP_ID);  // before a second thread runs
    // SDL works out the CPU's features the first time one is asked for, without a lock: the
    // raster threads (through SDL's surfaces) and the renderer would race there, and a lost bit
    // left the audio device without its sample converters, so the whole run was silent.
    sdl::Library().SDL_HasSSE2();
#ifdef __EMSCRIPTEN__
    // The run outlives this call (see RunInPage): what it uses lives on the heap, never freed.
    SdlWindow& window = *new SdlWindow;
    PreparedGame& game = *new PreparedGame;
#else
    SdlWindow window;
    PreparedGame game;
#endif
    // Before the second thread starts (see StartVideo); on failure the game still loads first, so
    // that its own errors are said before this one.
    bool opened = window.StartVideo(&startup, error);
    std::unique_ptr<sdl::SpriteRasters> rasters;
#ifdef __EMSCRIPTEN__
    // No second thread in the browser: the window opens, then the game loads.
    opened = opened && window.OpenWindow({.width = request.width,
                                          .height = request.height,
                                          .fullscreen = request.fullscreen,
                                          .startup = &startup},
                                         error);
    game = prepare(startup);
    startup.Mark("game ready");
#else
    {
        PreparationThread preparation(prepare);
        opened = opened && window.OpenWindow({.width = request.width,
                                              .height = request.height,
                                              .fullscreen = request.fullscreen,
                                              .fitToDisplay = request.fitToDisplay,
                                              .startup = &startup},
                                             error);
        game = preparation.Join();
        rasters = preparation.TakeRasters();
        startup.Mark("game ready");
        startup.AddAlongside(preparation.steps());
    }
#endif
    if (!game.engine) return game.status;
    if (!opened) {
        std::fprintf(stderr, "turret-defense: %s\n", error.c_str());
        return 2;
    }
    window.StartImageAndText();
    startup.Mark("image and text libraries");
#ifdef __EMSCRIPTEN__
    Runner& runner = *new Runner(*game.engine, game.options);
#else
    Runner runner(*game.engine, game.options);
#endif
    if (!runner.Prepare(error)) {
        Debug::LogError(error);
        return 2;
    }
    startup.Mark("runner");
#ifdef __EMSCRIPTEN__
    RunInPage(new FrameLoop(*game.engine, runner, window, startup, std::move(rasters)));
    return kRunGoesOnInPage;
#else
    FrameLoop loop(*game.engine, runner, window, startup, std::move(rasters));
    while (!loop.done()) loop.Frame();
    return loop.End();
#endif
}

}  // namespace td
