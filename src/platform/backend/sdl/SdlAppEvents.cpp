/*
 * Translates SDL events into a quit request or a pause state, and reports whether it used the
 * event so the caller can tell the rest apart.
 */
#include "platform/backend/sdl/SdlAppEvents.h"

#include "platform/core/Application.h"
#include "platform/core/World.h"

namespace td::sdl {

bool SdlAppEvents::Apply(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            Application::Quit();
            return true;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true);
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            return true;
        case SDL_WINDOWEVENT:
            return ApplyWindowEvent(event.window);
        default:
            return false;
    }
}

bool SdlAppEvents::ApplyWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            SetPaused(true);
            return true;
        case SDL_WINDOWEVENT_RESTORED:
        // A minimised window can come back straight to maximised, so that resumes too.
        case SDL_WINDOWEVENT_MAXIMIZED:
            SetPaused(false);
            return true;
        default:
            return false;
    }
}

void SdlAppEvents::SetPaused(bool paused) {
    // Minimising and entering the background may both arrive for one change; the second finds the
    // state already set and is dropped.
    if (paused == paused_) return;
    // Stored before the broadcast, so paused() already gives the new state to whoever is notified.
    paused_ = paused;
    world_.BroadcastApplicationPause(paused);
}

}  // namespace td::sdl
