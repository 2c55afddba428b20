/*
 * Drives the engine frame by frame without a window until the runner says to stop, then returns
 * the runner's exit status, or 2 if the run could not start.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include "platform/backend/headless/QuitSignals.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/harness/Runner.h"
#include "platform/input/Input.h"

namespace td {

int RunHeadless(Engine& engine, const RunOptions& options) {
    Runner runner(engine, options);
    std::string error;
    if (!runner.Prepare(error)) {
        Debug::LogError(error);
        return 2;
    }
    // With no window to close, a run without an end of its own would go on until a signal came.
    if (!runner.EndsByItself()) {
        Debug::LogError("A headless run needs --frames, --seconds or an input script that quits");
        return 2;
    }
    QuitSignals::Install();  // if the caller has not already
    while (!runner.ShouldStop()) {
        const double delta = runner.FrameDelta(options.frameTime);
        // Scripted input goes in between BeginFrame and Frame, so this frame can act on it.
        engine.input().BeginFrame();
        runner.FeedScript(delta);
        engine.Frame(delta);
        runner.EndFrame();
        if (runner.ResumeAsked()) runner.Resume();
        if (QuitSignals::Received()) Application::Quit();
    }
    return runner.Finish();
}

}  // namespace td
