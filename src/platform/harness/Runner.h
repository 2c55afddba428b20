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
    // The coming frame's real time: the recorded one in a replay, else `measured`.
    double FrameDelta(double measured) const;
    // Call after the backend has begun the input frame and before Engine::Frame: feeds the
    // scripted actions due by the end of the coming frame (a replay: the recorded input), then
    // acts on Ctrl+Q (quit), and records what the frame sees when a recording is made.
    void FeedScript(double frameRealDelta);
    // Call right after Engine::Frame.
    void EndFrame();
    // After a frame: whether the game asked to resume an interrupted session; the backend then lets
    // go of the engine's parts it holds and calls Resume, which builds the engine afresh.
    bool ResumeAsked() const { return options_.resumer && options_.resumer->asked(); }
    void Resume() { options_.resumer->resume(); }
    // After a frame: has a limit been reached, a quit been asked for or the replay ended?
    bool ShouldStop() const;
    // A limit is set, the script quits or a replay is played: the run will end by itself.
    bool EndsByItself() const {
        return options_.frames || options_.seconds || script_.HasQuit() || options_.replay;
    }
    bool replaying() const { return options_.replay != nullptr; }
    // Writes the dump, closes the recording, then quits through the normal path. Returns the
    // exit status: 0, or 4 when the replay diverged.
    int Finish();
    const RunOptions& options() const { return options_; }

  private:
    void QuitOnCtrlQ();

    Engine& engine_;
    RunOptions options_;
    ScriptedInput script_;
};

}  // namespace td
