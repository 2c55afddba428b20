/*
 * Turns a script of JSON lines into timed input and plays it into a running engine, frame by
 * frame. LoadText parses each non-blank line through ReadAction, whose helpers throw LineError for
 * a bad value, and then sorts the actions by time. From then on Apply is called once a frame: it
 * ends last frame's presses, moves the gestures in progress, then starts the actions that have
 * come due. Start hands short presses to the release lists and drags and pinches to the gesture
 * list, so the next Apply can finish them. A script must be loaded successfully before it is
 * applied, since Apply relies on the sorted order.
 */
#include "platform/harness/ScriptedInput.h"

#include "platform/content/JsonPlace.h"
#include "platform/content/JsonText.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Trace.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/harness/BoundedTextFile.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/UISystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <string_view>

namespace td {
namespace {

using Json = nlohmann::json;

// Carries a message without file or line, because the readers that throw it don't know them.
// LoadText catches it and puts the place in front.
struct LineError {
    std::string message;
};

constexpr std::string_view kCtrl = "Ctrl+";
constexpr const char* kKeyExpected =
    "\"key\" expects one of W, S, Q, F, U, N, Return, Backspace, Escape, LeftControl, RightControl, F11, "
    "Tab, "
    "Space, Up, Down, Left, Right, "
    "or Ctrl+ and one of them (\"Ctrl+Q\")";

// The key a "key" action names, without its "Ctrl+" (which holds LeftControl with it).
std::string_view KeyName(std::string_view text) {
    // "Ctrl+Q" gives "Q", and a plain "Q" comes back as it is. The result is a view into the
    // caller's text, so that text has to outlive it.
    return text.starts_with(kCtrl) ? text.substr(kCtrl.size()) : text;
}

// A finite number that fits a float.
bool IsCoordinate(const Json& value) {
    // The range check comes before the get<float>() calls in the readers, since converting a
    // double outside a float's range is undefined. The number read here is dropped; the caller
    // reads the value again.
    double number = 0;
    return !NumberProblem(value, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max(),
                          number);
}

Vector2 ReadPoint(const Json& value, const char* what) {
    // The tests run from left to right: the elements are looked at once the value is known to be
    // an array of two.
    if (!value.is_array() || value.size() != 2 || !IsCoordinate(value[0]) || !IsCoordinate(value[1])) {
        throw LineError{fmt::format("\"{}\" expects [x, y]", what)};
    }
    return {value[0].get<float>(), value[1].get<float>()};
}

// A missing key and a value that is no usable number give the same message; `action` serves just
// to name the action in it.
float ReadNumber(const Json& object, const char* key, const char* action) {
    const auto found = object.find(key);
    if (found == object.end() || !IsCoordinate(*found)) {
        throw LineError{fmt::format("\"{}\" needs \"{}\": a number", action, key)};
    }
    return found->get<float>();
}

void ReadDrag(const Json& value, ScriptedAction& action) {
    // This check has to come first, because value() below throws a library error on anything but
    // an object, and LoadText does not catch that type.
    if (!value.is_object())
        throw LineError{"\"drag\" expects {\"from\": [x, y], \"to\": [x, y], \"seconds\": s}"};
    action.kind = ScriptedAction::Kind::Drag;
    // A missing "from" becomes a null value, which ReadPoint refuses, so absent and malformed
    // points end in the same message.
    action.point = ReadPoint(value.value("from", Json()), "drag.from");
    action.to = ReadPoint(value.value("to", Json()), "drag.to");
    // Zero and negative durations are accepted: Advance then completes the drag on its first call.
    action.seconds = ReadNumber(value, "seconds", "drag");
    const auto world = value.find("world");
    // "world" is optional and counts as false when absent, but a value of another type is an error
    // and not a silent false.
    if (world != value.end() && !world->is_boolean()) throw LineError{"\"drag.world\" expects true or false"};
    action.worldSpace = world != value.end() && world->get<bool>();
}

void ReadPinch(const Json& value, ScriptedAction& action) {
    if (!value.is_object()) {
        throw LineError{"\"pinch\" expects {\"center\": [x, y], \"from\": d, \"to\": d, \"seconds\": s}"};
    }
    action.kind = ScriptedAction::Kind::Pinch;
    action.point = ReadPoint(value.value("center", Json()), "pinch.center");
    action.from = ReadNumber(value, "from", "pinch");
    action.toDistance = ReadNumber(value, "to", "pinch");
    action.seconds = ReadNumber(value, "seconds", "pinch");
}

// Builds one action from one line. Every key besides "at" and "comment" is counted while it is
// read, and the count is checked after the loop: {"at": 1} has 0 actions and {"at": 1, "tap": [5,
// 5], "quit": true} has 2, so both are refused.
ScriptedAction ReadAction(const Json& line) {
    if (!line.is_object()) throw LineError{"each line must be a JSON object"};
    ScriptedAction action;
    const auto at = line.find("at");
    if (at == line.end() || !at->is_number() || at->get<double>() < 0) {
        throw LineError{"\"at\" (seconds of real time, 0 or more) is required"};
    }
    action.at = at->get<double>();
    int actions = 0;
    for (const auto& [key, value] : line.items()) {
        if (key == "at" || key == "comment") continue;
        ++actions;
        if (key == "tap_world" || key == "tap") {
            action.kind = key == "tap" ? ScriptedAction::Kind::Tap : ScriptedAction::Kind::TapWorld;
            action.point = ReadPoint(value, key.c_str());
        } else if (key == "click") {
            // Just the type is checked at load. Whether a button exists at the path is known when
            // the click is played, and ClickButton warns if there is none.
            if (!value.is_string()) throw LineError{"\"click\" expects the path of a button entity"};
            action.kind = ScriptedAction::Kind::Click;
            action.text = value.get<std::string>();
        } else if (key == "key") {
            bool found = false;
            // The comma runs the lookup for the sake of `found` and then tests it. The temporary
            // string lives until the whole condition is done, so the view KeyName takes of it
            // stays valid during the lookup.
            if (!value.is_string() ||
                (Input::KeyFromName(KeyName(value.get<std::string>()), &found), !found)) {
                throw LineError{kKeyExpected};
            }
            action.kind = ScriptedAction::Kind::Key;
            // The text keeps its "Ctrl+", which Start looks for again to press the control key.
            action.text = value.get<std::string>();
        } else if (key == "app_pause") {
            if (!value.is_boolean()) throw LineError{"\"app_pause\" expects true or false"};
            action.kind = ScriptedAction::Kind::AppPause;
            action.flag = value.get<bool>();
        } else if (key == "quit") {
            // The comparison is with a JSON boolean, so 1 and "true" are refused as well as false.
            if (value != true) throw LineError{"\"quit\" expects true"};
            action.kind = ScriptedAction::Kind::Quit;
        } else if (key == "drag") {
            ReadDrag(value, action);
        } else if (key == "pinch") {
            ReadPinch(value, action);
        } else if (key == "scroll") {
            if (!IsCoordinate(value)) throw LineError{"\"scroll\" expects a number of wheel steps"};
            action.kind = ScriptedAction::Kind::Scroll;
            action.amount = value.get<float>();
        } else {
            throw LineError{fmt::format("unknown action \"{}\"", key)};
        }
    }
    if (actions != 1) throw LineError{"each line needs exactly one action besides \"at\""};
    return action;
}

}  // namespace

bool ScriptedInput::Load(const std::string& file, std::string& error) {
    // A script is a few hundred short lines; these limits only stop input that never ends.
    constexpr TextLimits kLimits{.maxBytes = std::size_t{64} << 20, .maxLineBytes = std::size_t{1} << 20};
    std::string text;
    if (!ReadBoundedTextFile(file, kLimits, text, error)) {
        // The reader's own reason is kept, with a note added that the file in question was the
        // input script.
        error = fmt::format("{} (the input script)", error);
        return false;
    }
    return LoadText(text, file, error);
}

// Replaces the loaded actions and starts again from the first. Parsing stops at the first bad
// line, before the sort, so the actions may be played only when this returned true.
bool ScriptedInput::LoadText(const std::string& text, const std::string& displayName, std::string& error) {
    actions_.clear();
    next_ = 0;
    int number = 0;
    // Line by line as getline splits them: at each '\n', the last line with or without one.
    for (size_t start = 0; start < text.size();) {
        // On the last line without a '\n', find returns npos and min turns it into the text's
        // size. For "a\nb" (size 3) the first line ends at 1 and the next starts at 2; that one
        // ends at 3, start becomes 4 and the loop stops.
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++number;
        // Blank lines are skipped after they were counted, so the numbers in messages match the
        // file. The '\r' covers files with Windows line ends.
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        try {
            ScriptedAction action = ReadAction(ParseJsonText(line));
            action.line = number;
            actions_.push_back(std::move(action));
        } catch (const JsonTextError& jsonError) {
            error = fmt::format("{}:{}: not valid JSON ({} at column {}: {})", displayName, number,
                                jsonError.kind, jsonError.offset + 1, jsonError.detail);
            return false;
        } catch (const LineError& lineError) {
            error = fmt::format("{}:{}: {}", displayName, number, lineError.message);
            return false;
        }
    }
    // Lines may stand in any order of time, but Apply walks the list with one cursor and stops at
    // the first action not yet due. The stable sort keeps actions with the same "at" in the order
    // they were written.
    std::stable_sort(actions_.begin(), actions_.end(),
                     [](const ScriptedAction& a, const ScriptedAction& b) { return a.at < b.at; });
    return true;
}

// Looks at the whole script, played actions included, so the answer does not change as the run
// goes on.
bool ScriptedInput::HasQuit() const {
    return std::any_of(actions_.begin(), actions_.end(),
                       [](const ScriptedAction& a) { return a.kind == ScriptedAction::Kind::Quit; });
}

// Converts with the main camera as it stands at the time of the call. With no main camera, it
// warns and returns the world point unchanged, so the action still happens.
Vector2 ScriptedInput::ToScreen(const Engine& engine, Vector2 point, bool worldSpace) {
    if (!worldSpace) return point;
    const Camera* camera = const_cast<Engine&>(engine).cameras().main();
    if (!camera) {
        Debug::LogWarning("Scripted input: no main camera to convert a world point");
        return point;
    }
    return camera->WorldToScreenPoint(Vector3(point)).xy();
}

void ScriptedInput::Apply(Engine& engine, double until) {
    Input& input = engine.input();
    // Last frame's taps end now: the press lasted one frame.
    for (const int button : releasePointer_) input.ReleasePointer(button);
    // Releases come before new presses below: a tap due in the frame after another is then a
    // release and a fresh press. The lists are cleared afterwards so that nothing is released
    // twice.
    for (const int finger : releaseTouch_) input.TouchUp(finger);
    for (const int key : releaseKeys_) input.ReleaseKey(static_cast<KeyCode>(key));
    releasePointer_.clear();
    releaseTouch_.clear();
    releaseKeys_.clear();

    // Gestures move before new ones start, so a gesture begun in this call first moves in the next
    // one. Finished ones are erased after the loop, not during it, which would upset the
    // iteration.
    for (Gesture& gesture : gestures_) Advance(engine, gesture, until);
    std::erase_if(gestures_, [](const Gesture& g) { return g.finished; });

    // The small slack makes up for rounding in summed frame times: an action at 1.0 is still due
    // when `until` came out a hair below 1. A long frame can start several actions here, and the
    // cursor keeps any from starting twice.
    while (next_ < actions_.size() && actions_[next_].at <= until + 1e-9)
        Start(engine, actions_[next_++], until);
}

// Goes straight to the UI without feeding a pointer press. A missing entity and an entity without
// a Button get the same warning, and the run goes on.
void ScriptedInput::ClickButton(Engine& engine, const std::string& path, int line) {
    Entity* entity = engine.world().FindByPath(path);
    Button* button = entity ? entity->GetComponent<Button>() : nullptr;
    if (!button) {
        Debug::LogWarning(fmt::format("Scripted click: no button at '{}' (line {})", path, line));
        return;
    }
    engine.ui().Click(*button);
}

static const char* ActionName(ScriptedAction::Kind kind) {
    switch (kind) {
        case ScriptedAction::Kind::TapWorld:
            return "tap_world";
        case ScriptedAction::Kind::Tap:
            return "tap";
        case ScriptedAction::Kind::Click:
            return "click";
        case ScriptedAction::Kind::Key:
            return "key";
        case ScriptedAction::Kind::AppPause:
            return "app_pause";
        case ScriptedAction::Kind::Quit:
            return "quit";
        case ScriptedAction::Kind::Drag:
            return "drag";
        case ScriptedAction::Kind::Pinch:
            return "pinch";
        case ScriptedAction::Kind::Scroll:
            return "scroll";
    }
    return "?";
}

// `now` is the end of the coming frame, as passed to Apply. The trace line is written before the
// action takes effect, so it precedes whatever the action itself traces.
void ScriptedInput::Start(Engine& engine, const ScriptedAction& action, double now) {
    Input& input = engine.input();
    Trace::Write("input", {{"action", ActionName(action.kind)}, {"line", action.line}});
    switch (action.kind) {
        case ScriptedAction::Kind::TapWorld:
        case ScriptedAction::Kind::Tap: {
            const Vector2 screen =
                ToScreen(engine, action.point, action.kind == ScriptedAction::Kind::TapWorld);
            // The pointer is moved before it is pressed, so the press belongs to the tapped point.
            // Pointer 0 and finger 0 are both fed, and both are queued for release by the next
            // Apply.
            input.SetPointerPosition(screen);
            input.PressPointer(0);
            input.TouchDown(0, screen);
            releasePointer_.push_back(0);
            releaseTouch_.push_back(0);
            break;
        }
        case ScriptedAction::Kind::Click:
            // The listener is told before the button is looked up, so it also hears clicks that
            // find no button.
            if (clickListener_) clickListener_(action.text, action.line);
            ClickButton(engine, action.text, action.line);
            break;
        case ScriptedAction::Kind::Key: {
            bool found = false;
            // Control goes down in the same frame as the key, because Runner::FeedScript tests for
            // Ctrl+Q right after Apply. The next Apply releases both.
            if (std::string_view(action.text).starts_with(kCtrl)) {
                input.PressKey(KeyCode::LeftControl);
                releaseKeys_.push_back(static_cast<int>(KeyCode::LeftControl));
            }
            // `found` needs no test here, as ReadAction has already refused unknown names.
            const KeyCode key = Input::KeyFromName(KeyName(action.text), &found);
            input.PressKey(key);
            releaseKeys_.push_back(static_cast<int>(key));
            break;
        }
        case ScriptedAction::Kind::AppPause:
            engine.world().BroadcastApplicationPause(action.flag);
            break;
        case ScriptedAction::Kind::Quit:
            Application::Quit();
            break;
        case ScriptedAction::Kind::Scroll:
            input.Scroll(action.amount);
            break;
        case ScriptedAction::Kind::Drag:
        case ScriptedAction::Kind::Pinch: {
            // The gesture keeps its own copy of the action and counts its time from this frame,
            // not from the action's "at". Nothing goes on the release lists: Advance lifts the
            // fingers at the end.
            Gesture gesture{action, now, false};
            if (action.kind == ScriptedAction::Kind::Drag) {
                const Vector2 screen = ToScreen(engine, action.point, action.worldSpace);
                input.SetPointerPosition(screen);
                input.PressPointer(0);
                input.TouchDown(0, screen);
            } else {
                // The fingers lie level, half the distance to either side of the centre: centre
                // (100, 50) and distance 40 put them at x 80 and 120.
                input.TouchDown(0, action.point - Vector2{action.from / 2, 0});
                input.TouchDown(1, action.point + Vector2{action.from / 2, 0});
            }
            gestures_.push_back(gesture);
            break;
        }
    }
}

void ScriptedInput::Advance(Engine& engine, Gesture& gesture, double now) {
    Input& input = engine.input();
    const ScriptedAction& action = gesture.action;
    // `t` is left unclamped to tell when the gesture is over, while `progress` stays within 0 to 1
    // so a late frame cannot overshoot the end. With 0.5 seconds started at 2.0, now = 2.25 gives
    // 0.5; now = 2.6 gives t = 1.2 and progress 1. A duration of 0 or less avoids the division and
    // ends at once.
    const float t = action.seconds > 0 ? static_cast<float>((now - gesture.started) / action.seconds) : 1.0f;
    const float progress = Mathf::Clamp01(t);
    if (action.kind == ScriptedAction::Kind::Drag) {
        // Both ends are converted anew on each call, so a drag in world units follows a camera
        // that moves meanwhile.
        const Vector2 from = ToScreen(engine, action.point, action.worldSpace);
        const Vector2 to = ToScreen(engine, action.to, action.worldSpace);
        const Vector2 screen = Vector2::Lerp(from, to, progress);
        input.SetPointerPosition(screen);
        input.TouchMove(0, screen);
        // The release follows the move above, so the drag is let go at its end point.
        if (t >= 1.0f) {
            input.ReleasePointer(0);
            input.TouchUp(0);
            gesture.finished = true;
        }
        return;
    }
    // From 40 to 100 at progress 0.5 the distance is 70, which puts the fingers 35 to either side
    // of the centre.
    const float distance = Mathf::Lerp(action.from, action.toDistance, progress);
    input.TouchMove(0, action.point - Vector2{distance / 2, 0});
    input.TouchMove(1, action.point + Vector2{distance / 2, 0});
    if (t >= 1.0f) {
        input.TouchUp(0);
        input.TouchUp(1);
        gesture.finished = true;
    }
}

}  // namespace td
