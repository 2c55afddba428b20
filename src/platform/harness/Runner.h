#pragma once
// The part of a run shared by the backends: scripted input each frame, the stop conditions, and
// at the end the dump and the normal quit path.

#include "platform/harness/RunOptions.h"
#include "platform/harness/ScriptedInput.h"

#include <string>

namespace td {

class Engine;

class Runner {
  public:
    Runner(Engine& engine, RunOptions options) : engine_(engine), options_(std::move(options)) {}

    // Loads the input script; false with the reason in `error`.
    bool Prepare(std::string& error);
    // Call after the backend has begun the input frame and before Engine::Frame: feeds the
    // scripted actions due by the end of the coming frame, then acts on Ctrl+Q (quit).
    void FeedScript(double frameRealDelta);
    // After a frame: has a limit been reached or a quit been asked for?
    bool ShouldStop() const;
    // A limit is set or the script quits: the run will end by itself.
    bool EndsByItself() const { return options_.frames || options_.seconds || script_.HasQuit(); }
    // Writes the dump, then quits through the normal path.
    void Finish();
    const RunOptions& options() const { return options_; }

  private:
    void QuitOnCtrlQ();

    Engine& engine_;
    RunOptions options_;
    ScriptedInput script_;
};

}  // namespace td
