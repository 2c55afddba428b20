#pragma once
// The headless backend: no window and no audio device; the same frame loop with a fixed frame
// time, so a run with the same input and seed plays the same every time.

#include "platform/harness/RunOptions.h"

namespace td {

class Engine;

// Runs until a limit is reached or a quit is asked for; returns the process exit status.
int RunHeadless(Engine& engine, const RunOptions& options);

}  // namespace td
