#pragma once
// Watching a replay in the window: the recorded frames play with their recorded frame times and
// input, paced to real time times the replay speed (several frames to a picture when faster).
// The window's own input does not reach the game; closing it stops the replay.

#include "platform/harness/RunOptions.h"

namespace td {

class Engine;

// `options.replay` must be set. Returns the exit status: 0 when the replay ended as recorded or
// was stopped, 4 when it diverged, 2 when there is no display.
int WatchReplay(Engine& engine, const RunOptions& options);

}  // namespace td
