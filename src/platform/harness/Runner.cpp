#include "platform/harness/Runner.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/harness/StateDump.h"
#include "platform/input/Input.h"

namespace td {

bool Runner::Prepare(std::string& error) {
    if (!options_.inputFile.empty() && !script_.Load(options_.inputFile, error)) return false;
    return true;
}

void Runner::FeedScript(double frameRealDelta) {
    script_.Apply(engine_, engine_.time().realtime + frameRealDelta);
    QuitOnCtrlQ();
}

// Ctrl+Q quits from any screen, through the same path as closing the window.
void Runner::QuitOnCtrlQ() {
    const Input& input = engine_.input();
    const bool control = input.keyHeld(KeyCode::LeftControl) || input.keyHeld(KeyCode::RightControl);
    if (control && input.keyDown(KeyCode::Q)) Application::Quit();
}

bool Runner::ShouldStop() const {
    if (Application::QuitRequested()) return true;
    const TimeState& time = engine_.time();
    if (options_.frames && time.frameCount >= *options_.frames) return true;
    if (options_.seconds && time.realtime + 1e-9 >= *options_.seconds) return true;
    return false;
}

void Runner::Finish() {
    if (!options_.dumpFile.empty()) WriteStateDump(engine_, options_.dumpFile);
    engine_.Shutdown();
}

}  // namespace td
