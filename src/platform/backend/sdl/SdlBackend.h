#pragma once
// The windowed backend on SDL2: a real window, its renderer, text, images, sound, mouse, touch and
// keys, with the frame loop of the headless backend in real time.

#include "platform/harness/RunOptions.h"

namespace td {

class Engine;

// Runs until the window is closed, a signal asks to stop (SIGINT, SIGTERM), the game quits or a
// limit of `options` is reached, always ending through the normal quit path. Returns the exit
// status: 2 when there is no display to open a window on (the message points to --headless).
int RunWindowed(Engine& engine, const RunOptions& options);

}  // namespace td
