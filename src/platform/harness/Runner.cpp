#include "platform/harness/Runner.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/harness/ReplayPlayer.h"
#include "platform/harness/ReplayRecorder.h"
#include "platform/harness/StateDump.h"
#include "platform/input/Input.h"

namespace td {

bool Runner::Prepare(std::string& error) {
    if (!options_.inputFile.empty() && !script_.Load(options_.inputFile, error)) return false;
    if (options_.recorder) options_.recorder->Listen(script_);
    return true;
}

double Runner::FrameDelta(double measured) const {
    return options_.replay ? options_.replay->NextDelta() : measured;
}

void Runner::FeedScript(double frameRealDelta) {
    if (options_.replay) {
        options_.replay->BeforeFrame();
        return;
    }
    // The script runs up to the end of the coming frame: at 1.0 s with a frame of 0.25 s, actions
    // due by 1.25 s start now.
    script_.Apply(engine_, engine_.time().realtime + frameRealDelta);
    QuitOnCtrlQ();
    // Comes after the script and Ctrl+Q, so that the recorder sees what they did before this
    // frame.
    if (options_.recorder) options_.recorder->BeforeFrame(frameRealDelta);
}

void Runner::EndFrame() {
    if (options_.recorder) options_.recorder->AfterFrame();
    if (options_.replay) options_.replay->AfterFrame();
}

// Ctrl+Q quits from any screen, through the same path as closing the window.
void Runner::QuitOnCtrlQ() {
    const Input& input = engine_.input();
    const bool control = input.keyHeld(KeyCode::LeftControl) || input.keyHeld(KeyCode::RightControl);
    if (control && input.keyDown(KeyCode::Q)) Application::Quit();
}

bool Runner::ShouldStop() const {
    if (options_.replay && options_.replay->Done()) return true;
    if (Application::QuitRequested()) return true;
    const TimeState& time = engine_.time();
    if (options_.frames && time.frameCount >= *options_.frames) return true;
    // The margin absorbs rounding: sixty steps of 1/60 s may add up to slightly less than 1.
    if (options_.seconds && time.realtime + 1e-9 >= *options_.seconds) return true;
    return false;
}

int Runner::Finish() {
    // A dump asked for and not written is a failed run, not a quiet one.
    int status = !options_.dumpFile.empty() && !WriteStateDump(engine_, options_.dumpFile) ? 2 : 0;
    if (ReplayRecorder* recorder = options_.recorder) {
        recorder->Finish();
        // A recording the user asked for and could not have whole is a failed run; the session a
        // window keeps on its own is not the user's output.
        if (options_.recordAsked && !recorder->writeError().empty()) {
            Debug::LogError(fmt::format("--record: the replay is cut short ({})", recorder->writeError()));
            status = 2;
        }
    }
    if (ReplayPlayer* replay = options_.replay) {
        replay->Finish();
        if (replay->diverged()) {
            Debug::LogError(replay->divergence());
            status = 4;
        } else if (!replay->replay().ended) {
            Debug::Log(
                fmt::format("The replay played the {} whole frames it holds; it has no end record (the "
                            "session did not end), so there is no end state to compare",
                            replay->framesPlayed()));
        } else {
            Debug::Log(fmt::format("The replay ended as recorded after {} frames", replay->framesPlayed()));
        }
    }
    engine_.Shutdown();
    return status;
}

}  // namespace td
