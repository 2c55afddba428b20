#pragma once
// The windowed backend on SDL2: a real window, its renderer, text, images, sound, mouse, touch and
// keys, with the frame loop of the headless backend in real time.

#include "platform/core/StartupTimes.h"
#include "platform/harness/RunOptions.h"

#include <functional>

namespace td {

class Engine;

// A game made ready to run: its engine with the first scene loaded and the options of its run,
// or no engine and the exit status of a start that failed (its reason already said).
struct PreparedGame {
    Engine* engine = nullptr;
    RunOptions options;
    int status = 0;
};
// Makes the game ready, noting its steps in `steps`.
using GamePreparation = std::function<PreparedGame(StartupTimes& steps)>;

// The window's first size and state, before the engine exists.
struct WindowRequest {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool fitToDisplay = false;        // a remembered size: no larger than the display's usable area
    StartupTimes* startup = nullptr;  // the steps of the start, when timed
};

// Runs the game in a window until the window is closed, a signal asks to stop (SIGINT, SIGTERM),
// the game quits or a limit of the options is reached, always ending through the normal quit
// path. The game is not loaded yet: `prepare` runs on a thread of its own while this one opens
// the window and its renderer (SDL's, X's and the graphics driver's set-up take longer than the
// game's content), then the game runs here. Returns the exit status: a failed preparation's
// (said before any window's failure), 2 when there is no display to open a window on (the
// message points to --headless).
// In the browser the frames are the page's (emscripten's main loop): the run goes on after this
// returns kRunGoesOnInPage, and the engine and the startup times given must be kept for the
// page's life.
int RunWindowed(const WindowRequest& window, const GamePreparation& prepare);
inline constexpr int kRunGoesOnInPage = -1;

}  // namespace td
