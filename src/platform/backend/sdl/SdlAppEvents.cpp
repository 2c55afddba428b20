/*
 * Maps SDL's quit, background and window events to a quit request or a pause state, which is
 * broadcast to the world only when it changes. Apply returns true when the event is used up here
 * and false when it should be passed on. In the browser the same window events also arrive through
 * a watch, before they are polled from the queue.
 */
#include "platform/backend/sdl/SdlAppEvents.h"

#include "platform/core/Application.h"
#include "platform/core/World.h"

namespace td::sdl {

#ifdef __EMSCRIPTEN__
SdlAppEvents::SdlAppEvents(World& world) : world_(&world) {
    SDL_AddEventWatch(&SdlAppEvents::WatchVisibility, this);
}
SdlAppEvents::~SdlAppEvents() {
    // SDL removes a watch only when both callback and pointer match those it was added with; left
    // in place, it would call into a destroyed object.
    SDL_DelEventWatch(&SdlAppEvents::WatchVisibility, this);
}

// Called as SDL receives the page's visibility change, between frames.
int SdlAppEvents::WatchVisibility(void* self, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT) static_cast<SdlAppEvents*>(self)->ApplyWindowEvent(event->window);
    return 0;
}
#else
SdlAppEvents::SdlAppEvents(World& world) : world_(&world) {}
SdlAppEvents::~SdlAppEvents() = default;
#endif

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
        case SDL_WINDOWEVENT_MAXIMIZED:
            SetPaused(false);
            return true;
#ifdef __EMSCRIPTEN__
        // Passed on as well: the window redraws when it shows again.
        case SDL_WINDOWEVENT_HIDDEN:
            SetPaused(true);
            return false;
        case SDL_WINDOWEVENT_SHOWN:
            SetPaused(false);
            return false;
#endif
        default:
            return false;
    }
}

void SdlAppEvents::SetPaused(bool paused) {
    // The same change can come twice, as from the watch and then from Apply; the second finds
    // paused_ already equal and broadcasts nothing.
    if (paused == paused_) return;
    paused_ = paused;
    world_->BroadcastApplicationPause(paused);
}

}  // namespace td::sdl
