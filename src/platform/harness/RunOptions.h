#pragma once
// How a run is driven: the limits, the scripted input, the trace and the dump. Both backends
// (headless and windowed) take these from the command line.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace td {

class ReplayRecorder;
class ReplayPlayer;
class StartupTimes;

// The resume of an interrupted session, which the game asks for and the frame loop does between
// frames: the engine is built afresh in its place, so the loop lets go of what it holds of the
// engine's before and takes it again after.
struct SessionResumer {
    std::function<bool()> asked;
    std::function<void()> resume;
};

struct RunOptions {
    double frameTime = 1.0 / 60.0;  // headless, and a scripted run in the window: the fixed frame time
    std::optional<int64_t> frames;  // stop after this many frames
    std::optional<double> seconds;  // stop after this much real time
    std::string inputFile;
    bool liveFrames = false;  // windowed, with a script: frames take the time they really take
    std::string traceFile;
    std::string dumpFile;
    std::string screenshotFile;          // windowed only
    bool fullscreen = false;             // windowed only
    std::string windowSettingsFile;      // windowed: where the window's size and state are remembered
    ReplayRecorder* recorder = nullptr;  // records the session (not owned)
    bool recordAsked = false;            // the user named the recording's file: a failed write fails the run
    ReplayPlayer* replay = nullptr;      // plays a recorded session instead of live input (not owned)
    double replaySpeed = 1;              // a replay watched in the window: recorded seconds a second
    StartupTimes* startup = nullptr;     // windowed: the steps of the start, traced after the first present
    SessionResumer* resumer = nullptr;   // the game's own session may be resumed (not owned)

    // A scripted plan plays by its own clock, in the window as headless: every frame is the fixed
    // frame time, so that the plan plays the same game wherever it runs.
    bool ScriptClock() const { return !inputFile.empty() && !liveFrames; }
};

}  // namespace td
