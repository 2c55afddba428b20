#pragma once
// Turns SDL's input events into the engine's Input state.
//
// The left mouse button is the primary pointer, and stands for touch 0 while no real finger is
// down: a press begins it, motion with the button held moves it (its movement in pixels), the
// release ends it. Real fingers become touches with small finger ids that stay theirs until they
// lift, so several fingers (a pinch) work; the mouse events SDL makes up from fingers move the
// pointer only. A touch that begins and ends between two frames ends in the next frame, so its
// Began is seen. Keys: W, S, Return, Backspace, Escape, left Ctrl, F11.
//
// SDL gives mouse positions in window points with y down and finger positions as fractions of
// the window; Input wants pixels with y up.

#include "platform/core/Math.h"

#include <SDL.h>

#include <array>
#include <cstdint>

namespace td {
class Input;
}

namespace td::sdl {

class SdlInput {
  public:
    // The window's size in points (as mouse events measure) and in pixels (the screen size).
    void SetWindowSize(Vector2 points, Vector2 pixels);
    // After Input::BeginFrame: releases the touches that ended too soon to be seen last frame.
    void BeginFrame(Input& input);
    // True when the event was an input event.
    bool Apply(const SDL_Event& event, Input& input);
    // Game controllers (SDL's game controller API) arrive as keys: the d-pad and the left stick
    // as the arrows, A as Space (presses the focus), B and Start as Escape (back, pause), either
    // shoulder as F (the game speed). A controller plugged in later is taken too. Without the
    // subsystem the game plays on without controllers.
    void StartControllers();

  private:
    static constexpr int kNoFinger = -1;
    struct Finger {
        SDL_FingerID id = 0;
        bool down = false;
    };

    Vector2 MouseToScreen(int x, int y) const;
    Vector2 FingerToScreen(float x, float y) const;
    void MouseButton(const SDL_MouseButtonEvent& event, bool pressed, Input& input);
    void MouseMotion(const SDL_MouseMotionEvent& event, Input& input);
    void FingerDown(const SDL_TouchFingerEvent& event, Input& input);
    void FingerMotion(const SDL_TouchFingerEvent& event, Input& input);
    void FingerUp(const SDL_TouchFingerEvent& event, Input& input);
    void EndTouch(int fingerId, Input& input);
    int FingerIndex(SDL_FingerID id) const;
    bool AnyFingerDown() const;
    static bool Key(const SDL_KeyboardEvent& event, bool pressed, Input& input);
    static void ControllerButton(const SDL_ControllerButtonEvent& event, bool pressed, Input& input);
    void ControllerAxis(const SDL_ControllerAxisEvent& event, Input& input);

    // The left stick on each axis as a held arrow: -1, 0 or 1.
    int stickX_ = 0;
    int stickY_ = 0;

    Vector2 points_{1, 1};
    Vector2 pixels_{1, 1};
    bool mouseTouch_ = false;
    // Finger slots: the slot index is the finger id given to Input.
    std::array<Finger, 10> fingers_{};
    // Touches that began and ended within one frame, ended at the next.
    std::array<bool, 10> endNextFrame_{};
};

}  // namespace td::sdl
