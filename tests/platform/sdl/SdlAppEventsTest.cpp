// The application's life from SDL's events: quit requests and app pauses, each broadcast once.

#include "platform/backend/sdl/SdlAppEvents.h"
#include "platform/core/Application.h"
#include "platform/core/Entity.h"
#include "support/EngineTest.h"

#include <SDL.h>

#include <vector>

namespace td::test {
namespace {

// Keeps every pause callback in order, so that a repeated broadcast shows up as an extra entry.
class PauseRecorder : public Component {
  public:
    std::vector<bool> pauses;
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

// The event is zeroed first, so fields that a test does not set have a known value.
SDL_Event WindowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = id;
    return event;
}

SDL_Event AppEvent(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

class SdlAppEventsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        recorder_ = world().CreateEntity("Recorder")->AddComponent<PauseRecorder>();
        Frames(1);  // pauses reach started components
    }
    void TearDown() override {
        // The quit request is static and outlives the engine of one test; left set, it would fail
        // the checks in others that expect none.
        Application::ResetQuitRequest();
        EngineTest::TearDown();
    }
    PauseRecorder* recorder_ = nullptr;
};

TEST_F(SdlAppEventsTest, MinimisingAndTheBackgroundPauseOnceAndComingBackResumes) {
    sdl::SdlAppEvents app(world());
    // The six events come in pairs. Minimising pauses and the background event adds nothing;
    // restoring resumes and the foreground event adds nothing; then the background pauses and
    // maximising resumes. That makes four broadcasts.
    const SDL_Event events[] = {
        WindowEvent(SDL_WINDOWEVENT_MINIMIZED), AppEvent(SDL_APP_WILLENTERBACKGROUND),
        WindowEvent(SDL_WINDOWEVENT_RESTORED),  AppEvent(SDL_APP_DIDENTERFOREGROUND),
        AppEvent(SDL_APP_WILLENTERBACKGROUND),  WindowEvent(SDL_WINDOWEVENT_MAXIMIZED)};
    // Apply returns true for an event it handles, even when the paused state stays the same.
    for (const SDL_Event& event : events) EXPECT_TRUE(app.Apply(event));
    EXPECT_EQ(recorder_->pauses, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(app.paused());
    EXPECT_FALSE(Application::QuitRequested());
}

TEST_F(SdlAppEventsTest, TheCloseButtonAsksToQuit) {
    sdl::SdlAppEvents app(world());
    EXPECT_TRUE(app.Apply(AppEvent(SDL_QUIT)));
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_TRUE(recorder_->pauses.empty());
}

TEST_F(SdlAppEventsTest, OtherEventsAreLeftAlone) {
    sdl::SdlAppEvents app(world());
    // This is a window event too, so the type alone does not decide; the window event's id has to
    // be looked at.
    EXPECT_FALSE(app.Apply(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)));
    EXPECT_FALSE(app.Apply(AppEvent(SDL_KEYDOWN)));
    EXPECT_TRUE(recorder_->pauses.empty());
    EXPECT_FALSE(Application::QuitRequested());
}

}  // namespace
}  // namespace td::test
