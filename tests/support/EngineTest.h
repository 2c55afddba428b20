#pragma once
// A test fixture that runs a real engine on the shipped content, with the test components
// registered, and helpers to play frames.

#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"

#include <gtest/gtest.h>

#include <memory>

namespace td::test {

inline constexpr double kFrame = 1.0 / 60.0;

class EngineTest : public ::testing::Test {
  protected:
    // Registers extra types for the test; the default registers none.
    using Registration = void (*)(Registry&);
    explicit EngineTest(Registration registration = nullptr) : registration_(registration) {}

    void SetUp() override {
        Engine::SetGameRegistration(registration_);
        engine_ = std::make_unique<Engine>(EngineOptions{.contentRoot = TD_TEST_CONTENT_DIR, .seed = 1});
    }
    void TearDown() override {
        engine_.reset();
        Engine::SetGameRegistration(nullptr);
    }

    Engine& engine() { return *engine_; }
    World& world() { return engine_->world(); }

    void Frames(int count, double frameTime = kFrame) {
        for (int i = 0; i < count; ++i) {
            engine_->input().BeginFrame();
            engine_->Frame(frameTime);
        }
    }
    // Plays frames until `seconds` of real time have passed.
    void PlaySeconds(double seconds, double frameTime = kFrame) {
        const double until = engine_->time().realtime + seconds - 1e-9;
        while (engine_->time().realtime < until) Frames(1, frameTime);
    }
    // A finger taps the map at a world point through the main camera: pressed (also touch 0) for
    // one frame, released the next.
    // A key pressed for one frame and released in the next.
    void PressKey(KeyCode key) {
        engine_->input().BeginFrame();
        engine_->input().PressKey(key);
        engine_->Frame(kFrame);
        engine_->input().BeginFrame();
        engine_->input().ReleaseKey(key);
        engine_->Frame(kFrame);
    }
    void TapWorld(Vector2 point) {
        const Vector2 screen = engine_->cameras().main()->WorldToScreenPoint({point.x, point.y, 0}).xy();
        engine_->input().BeginFrame();
        engine_->input().SetPointerPosition(screen);
        engine_->input().PressPointer(0);
        engine_->input().TouchDown(0, screen);
        engine_->Frame(kFrame);
        engine_->input().BeginFrame();
        engine_->input().ReleasePointer(0);
        engine_->input().TouchUp(0);
        engine_->Frame(kFrame);
    }

  private:
    Registration registration_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace td::test
