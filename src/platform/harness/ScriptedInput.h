#pragma once
// Scripted input for headless runs and bug reports: JSON lines, each with "at" (seconds of real
// time since start) and one action. See the README for the actions.

#include "platform/core/Math.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace td {

class Engine;

struct ScriptedAction {
    enum class Kind { TapWorld, Tap, Click, Key, AppPause, Quit, Drag, Pinch, Scroll };
    double at = 0;
    Kind kind = Kind::Tap;
    Vector2 point;            // tap_world, tap, drag from, pinch centre
    Vector2 to;               // drag to
    float from = 0;           // pinch start distance
    float toDistance = 0;     // pinch end distance
    float seconds = 0;        // drag/pinch duration
    bool worldSpace = false;  // drag points in world units
    bool flag = false;        // app_pause
    float amount = 0;         // scroll
    std::string text;         // click path, key name
    int line = 0;
};

class ScriptedInput {
  public:
    // Parses a script; on error returns false with "file:line: problem" in `error`.
    bool Load(const std::string& file, std::string& error);
    bool LoadText(const std::string& text, const std::string& displayName, std::string& error);

    // Feeds the actions due up to `until` (real time) into the engine's input, and carries on
    // the gestures in progress. Call once a frame after Input::BeginFrame, before the frame runs.
    void Apply(Engine& engine, double until);
    bool HasQuit() const;
    const std::vector<ScriptedAction>& actions() const { return actions_; }

    // Presses the button at an entity path as a click would (a warning when there is none);
    // `line` names the script line in the warning.
    static void ClickButton(Engine& engine, const std::string& path, int line);
    // Hears each click just before it is made (a session recording keeps them).
    void SetClickListener(std::function<void(const std::string& path, int line)> listener) {
        clickListener_ = std::move(listener);
    }

  private:
    struct Gesture {
        ScriptedAction action;
        double started = 0;
        bool finished = false;
    };
    void Start(Engine& engine, const ScriptedAction& action, double now);
    void Advance(Engine& engine, Gesture& gesture, double now);
    static Vector2 ToScreen(const Engine& engine, Vector2 point, bool worldSpace);

    std::vector<ScriptedAction> actions_;
    size_t next_ = 0;
    std::vector<Gesture> gestures_;
    std::vector<int> releasePointer_;
    std::vector<int> releaseTouch_;
    std::vector<int> releaseKeys_;
    std::function<void(const std::string&, int)> clickListener_;
};

}  // namespace td
