#pragma once
// The application's life from SDL's events: the window's close button (and SDL's handlers for
// SIGINT and SIGTERM, which post the same event) asks the game to quit through the normal path;
// minimising the window or being sent to the background (phones) pauses the app, restoring it or
// coming back to the foreground resumes it. In the browser a hidden tab pauses and a visible one
// resumes, as the page tells it, at once: a hidden tab runs no frames to poll it in. Each change
// is broadcast once.

#include <SDL.h>

namespace td {
class World;
}

namespace td::sdl {

class SdlAppEvents {
  public:
    explicit SdlAppEvents(World& world);
    ~SdlAppEvents();
    SdlAppEvents(const SdlAppEvents&) = delete;
    SdlAppEvents& operator=(const SdlAppEvents&) = delete;

    // True when the event was one of these.
    bool Apply(const SDL_Event& event);
    bool paused() const { return paused_; }
    // The game's world was built afresh (a resumed session): its changes go to this one.
    void Follow(World& world) { world_ = &world; }

  private:
    void SetPaused(bool paused);
    bool ApplyWindowEvent(const SDL_WindowEvent& event);
#ifdef __EMSCRIPTEN__
    static int WatchVisibility(void* self, SDL_Event* event);
#endif

    World* world_;
    bool paused_ = false;
};

}  // namespace td::sdl
