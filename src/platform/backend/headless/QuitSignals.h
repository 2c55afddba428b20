#pragma once
// SIGINT and SIGTERM for a run without a window: instead of ending the process they ask the game
// to quit through the normal path at the end of the current frame (quit notifications run, saves
// happen, the dump is written), as the window backend does. A second signal while that quit is
// under way ends the process at once.

namespace td {

class QuitSignals {
  public:
    // Installs the handlers for the rest of the process; later calls change nothing.
    static void Install();
    // A signal has come since Install.
    static bool Received();
};

}  // namespace td
