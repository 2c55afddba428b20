#pragma once
// SDL's video side for one run: the library set-up, the window "Turret Defense" (resizable,
// high-DPI aware, optionally full screen) and its renderer (accelerated with vsync, else SDL's
// software renderer, so it works under Xvfb), full-screen toggling and screenshots.

#include "platform/core/Math.h"
#include "platform/core/StartupTimes.h"

#include <SDL.h>

#include <string>

namespace td::sdl {

struct WindowOptions {
    int width = 1280;  // in window points
    int height = 720;
    bool fullscreen = false;
    bool forceSoftwareRenderer = false;
    bool fitToDisplay = false;        // shrink the size to the display's usable area (a remembered size)
    std::string appId{};              // the window class / application id the desktop matches the window by
                                      // (Open only)
    StartupTimes* startup = nullptr;  // the steps of opening, when timed
};

class SdlWindow {
  public:
    // The smallest window every screen's layout fits, in points: the screens are laid out for
    // shapes from 4:3 to 20:9, so a window is also never narrower than 4:3 (a taller one puts the
    // HUD's corners over each other and the road's ends off the sides).
    static constexpr int kMinimumWidth = 800;
    static constexpr int kMinimumHeight = 600;
    // A window size brought to at least the minimum and at most 4:3 upright.
    static Vector2Int Fitted(Vector2Int size);

    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // False with the reason in `error` (no display, no renderer): OpenWindow, then
    // StartImageAndText.
    bool Open(const WindowOptions& options, std::string& error);
    // The name desktops know the game's windows by, set before SDL starts (it reads it from the
    // environment; a value the user set is kept). Sets environment variables: call it while no
    // other thread runs.
    static void NameApplication(const std::string& appId);
    // SDL's video and events; false with the reason in `error`. It may start a process (D-Bus's
    // session launcher, when there is no session bus): call it while no other thread runs, as a
    // child forked from a thread-busy process may find the allocator locked forever.
    bool StartVideo(StartupTimes* startup, std::string& error);
    // The window and its renderer (and SDL's video first, if not started), without a word in the
    // log, so that it may run while another thread loads the game; false with the reason in
    // `error`.
    bool OpenWindow(const WindowOptions& options, std::string& error);
    // The image and text libraries; what fails is logged.
    void StartImageAndText();

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    const char* rendererName() const;
    // The drawable size in pixels (the engine's screen size) and the window size in points.
    Vector2Int pixelSize() const;
    Vector2Int pointSize() const;
    // Pixels per point; above 1 on high-density displays.
    float displayScale() const;

    // The window's icon from an image file; none (logged) when it cannot be read.
    void SetIcon(const std::string& file) const;
    void ToggleFullscreen();
    // After the window was resized: a window narrower than 4:3 is made that shape (lower), so the
    // player's drag cannot make one the layout does not fit.
    void KeepShape();
    bool fullscreen() const { return fullscreen_; }
    // The window's size in points when it is not full screen (while full screen: the size it had
    // before, or was opened with), the size to remember for the next run.
    Vector2Int windowedSize() const;
    // Minimised or hidden: nothing drawn shows.
    bool hidden() const;
    // The display's frame time in seconds (1/60 when the display does not say its rate).
    double displayFrameSeconds() const;
    // Saves what has been drawn since the last present as a PNG; false (logged) on failure.
    bool SaveScreenshot(const std::string& file) const;
    void Present() const;

  private:
    bool sdlStarted_ = false;
    bool imageStarted_ = false;
    bool ttfStarted_ = false;
    bool fullscreen_ = false;
    Vector2Int openedSize_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace td::sdl
