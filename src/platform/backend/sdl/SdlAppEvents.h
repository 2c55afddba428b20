#pragma once
// The application's life from SDL's events: the window's close button (and SDL's handlers for
// SIGINT and SIGTERM, which post the same event) asks the game to quit through the normal path;
// minimising the window or being sent to the background (phones) pauses the app, restoring it or
// coming back to the foreground resumes it. Each change is broadcast once.

#include <SDL.h>

namespace td {
class World;
}

namespace td::sdl {

class SdlAppEvents {
  public:
    explicit SdlAppEvents(World& world) : world_(world) {}

    // True when the event was one of these.
    bool Apply(const SDL_Event& event);
    bool paused() const { return paused_; }

  private:
    void SetPaused(bool paused);
    bool ApplyWindowEvent(const SDL_WindowEvent& event);

    World& world_;
    bool paused_ = false;
};

}  // namespace td::sdl
