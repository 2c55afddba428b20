#pragma once
// Plays a replay back: each frame gets the recorded input, pauses, clicks, screen size and wall
// clock before it runs, then runs with the recorded real frame time; scene loads are seen
// finished in the frames the recording saw them finish. After each frame the player checks what
// the recording saw: the advertising results, the scene loads and the state digest. The first
// difference stops the replay: "replay diverged at frame N".

#include "platform/harness/ReplayFile.h"

#include <filesystem>
#include <string>

namespace td {

class Engine;

class ReplayPlayer {
  public:
    // Reads the whole file strictly; false with "FILE: what was wrong and where" in `error`.
    bool Load(const std::filesystem::path& file, std::string& error,
              ReplayEnding ending = ReplayEnding::Required);
    const ReplayHeader& header() const { return replay_.header; }
    const Replay& replay() const { return replay_; }

    // Writes the recorded starting save files into `directory` (a private one, never the player's).
    bool WriteSaves(const std::filesystem::path& directory, std::string& error) const;
    // Before the first scene loads: takes over scene-load timing, hears advertising results and
    // holds the wall clock at the recorded one.
    void Attach(Engine& engine);

    bool Done() const { return diverged() || next_ >= replay_.frames.size(); }
    bool diverged() const { return divergedAt_ != 0; }
    int64_t divergedAt() const { return divergedAt_; }
    // "replay diverged at frame N" and what differed.
    const std::string& divergence() const { return divergence_; }
    size_t framesPlayed() const { return next_; }

    // The coming frame's real time.
    double NextDelta() const { return replay_.frames[next_].realDelta; }
    // After Input::BeginFrame, before Engine::Frame: what the recorded frame saw before it ran.
    void BeforeFrame();
    // After Engine::Frame: checks what the frame did against the recording.
    void AfterFrame();
    // At the end, when every frame has played: the end state against the recorded one (a replay
    // read without its end record has none).
    void Finish();

  private:
    void Diverge(int64_t frame, const std::string& what);
    void ApplyBefore(const ReplayEvent& event);

    Replay replay_;
    Engine* engine_ = nullptr;
    size_t next_ = 0;
    int loadsDue_ = 0;
    size_t adsExpected_ = 0;  // index of the next expected result among the frame's events
    std::string adMismatch_;
    int64_t divergedAt_ = 0;
    std::string divergence_;
};

}  // namespace td
