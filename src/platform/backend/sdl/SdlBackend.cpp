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

#include <chrono>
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

// Follows a window event that leaves the window's picture to be drawn again: whether it does. A
// resize, a window shown again or restored, or one moved to another display may change how the
// driver shows its pictures, so whether it keeps them is checked again.
bool FollowWindowEvent(const SDL_WindowEvent& event, Engine& engine, SdlWindow& window, SdlInput& input,
                       sdl::SdlRenderer& renderer) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            window.KeepShape();
            FollowWindowSize(engine, window, input);
            renderer.RecheckKeptPicture();
            return true;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            renderer.RecheckKeptPicture();
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
            return true;
        default:
            return false;
    }
}

// Polls the frame's events; whether the window's picture must be drawn again whatever changed.
bool PollEvents(Engine& engine, SdlWindow& window, SdlInput& input, sdl::SdlAppEvents& app,
                sdl::SdlRenderer& renderer, sdl::SdlAudio& audio) {
    bool redraw = false;
    SDL_Event event;
    while (sdl::Library().SDL_PollEvent(&event)) {
        // Before the others take it: the application's events take a restored window as a resume.
        if (event.type == SDL_WINDOWEVENT && FollowWindowEvent(event.window, engine, window, input, renderer))
            redraw = true;
        if (input.Apply(event, engine.input()) || app.Apply(event) || audio.Apply(event, engine.audio()))
            continue;
        if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET)
            renderer.RecheckKeptPicture(/*targetsLost=*/true);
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
        renderer.RecheckKeptPicture();
        redraw = true;
        if (Application::Settings().fullscreen != window.fullscreen()) {
            PlayerSettings settings = Application::Settings();
            settings.fullscreen = window.fullscreen();  // the desktop refused it
            Application::UseSettings(settings);
        }
    }
    return redraw;
}

// Paces the frame loop at the display's rate by sleeping, never spinning: with vsync the present
// has already waited for the display and there is nothing left to wait; without it, or when the
// frame was not presented (nothing changed, or the window is hidden), the rest of the frame's time
// is slept.
class FramePacer {
  public:
    explicit FramePacer(double seconds) : period_(std::chrono::duration<double>(seconds)) {}

    void Wait(bool hidden) {
        using Clock = std::chrono::steady_clock;
        // A hidden window shows nothing: the game runs on at a few frames a second.
        const Clock::duration period = hidden ? std::chrono::duration_cast<Clock::duration>(kHiddenPeriod)
                                              : std::chrono::duration_cast<Clock::duration>(period_);
        const Clock::time_point now = Clock::now();
        next_ += period;
        // Late (a slow frame, the vsync's wait): the next frame is timed from now, not caught up.
        if (next_ <= now || next_ > now + period) {
            next_ = now;
            return;
        }
        std::this_thread::sleep_until(next_);
    }

  private:
    static constexpr std::chrono::milliseconds kHiddenPeriod{50};
    std::chrono::duration<double> period_;
    std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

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
        : engine_(engine),
          runner_(runner),
          window_(window),
          startup_(startup),
          rasters_(std::move(rasters)),
          pacer_(runner.options().ScriptClock() ? runner.options().frameTime : window.displayFrameSeconds()) {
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
        input_.StartControllers();
        FollowWindowSize(engine, window, input_);
    }

    bool done() const { return runner_.ShouldStop(); }

    void Frame() {
        const RunOptions& options = runner_.options();
        sdl::SdlRenderer& renderer = *renderer_;
        const double measured = FrameSeconds(previousFrame_, options.frameTime);
        // A scripted plan's frames are the fixed frame time whatever they really take: the game it
        // plays does not depend on how fast this machine draws.
        const double delta = options.ScriptClock() ? options.frameTime : measured;
        engine_.input().BeginFrame();
        input_.BeginFrame(engine_.input());
        if (PollEvents(engine_, window_, input_, app_, renderer, audio_)) renderer.Invalidate();
        audio_.FollowDevice(engine_.audio(), measured);
        runner_.FeedScript(delta);
        engine_.Frame(delta);
        runner_.EndFrame();
        if (runner_.ResumeAsked()) ResumeSession();
        audio_.Update();
        FirstFrameStep("first frame");
        const bool screenshot = runner_.ShouldStop() && !options.screenshotFile.empty();
        const bool hidden = window_.hidden();
        // A frame that shows what the window already shows is not drawn again: a paused game or a
        // menu at rest costs the game's frame alone.
        if (!presented_ || screenshot) renderer.Invalidate();
        const bool drawn = (!hidden || screenshot) && renderer.DrawIfChanged(engine_);
        if (drawn) FirstFrameStep("first draw");
        if (screenshot) {
            window_.SaveScreenshot(options.screenshotFile);
            FirstFrameStep("screenshot");
        }
        if (drawn) window_.Present();
        if (drawn && !presented_) {
            startup_.Mark("first present");
            startup_.WriteTrace();
            presented_ = true;
            // The rasters drawn are taken; the threads may still be making some the frame did not need.
            renderer.UseRasters(nullptr);
            rasters_.reset();
            // Rasterising the icon is time the first frame need not wait for.
            window_.SetIcon((engine_.options().contentRoot / "Sprites" / "AppIcon.svg").string());
        }
#ifndef __EMSCRIPTEN__
        pacer_.Wait(hidden);  // the page's animation frames pace the browser's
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
    // The engine is built afresh in its place: what this loop holds of the old one is let go first.
    void ResumeSession() {
        engine_.audio().SetBackend(nullptr);
        audio_.ForgetSounds();
        runner_.Resume();
        app_.Follow(engine_.world());
        if (audio_.isOpen() && !audio_.lost()) engine_.audio().SetBackend(&audio_);
        FollowWindowSize(engine_, window_, input_);
        renderer_->Invalidate();
        previousFrame_ = 0;  // the time spent resuming is not the next frame's
    }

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
    FramePacer pacer_;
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
    const auto openWindow = [&] {
        return window.OpenWindow({.width = request.width,
                                  .height = request.height,
                                  .fullscreen = request.fullscreen,
                                  .fitToDisplay = request.fitToDisplay,
                                  .startup = &startup},
                                 error);
    };
#ifdef __EMSCRIPTEN__
    // No second thread in the browser: the window opens, then the game loads.
    opened = opened && openWindow();
    game = prepare(startup);
    startup.Mark("game ready");
#else
    {
        PreparationThread preparation(prepare);
        opened = opened && openWindow();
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
