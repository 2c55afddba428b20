#pragma once
// The entry points of the scene transitions: the iris transition for every navigation and the
// level loader, the colour fade for restarting a level.
//
// One scene change at a time: while a transition is still closing over the current scene (its
// scene not switched in yet), a second request is ignored and the first one goes through. A double
// tap on a button would otherwise start a second load that nothing ever lets in, and the scene
// manager switches loads in the order they were asked for.

#include "platform/core/Math.h"

#include <string_view>

namespace game {

class LooneyToonsTransition;

class Initiate {
  public:
    // Creates the iris transition from its template and starts loading `scene` behind it. With
    // `autoLoad`, the closing half begins by itself after half a second; otherwise the caller
    // calls BeginAnimating. Null, with an error in the debug log, when the template is missing;
    // null, with a note in the log, while another scene change is under way.
    static LooneyToonsTransition* LooneyToons(std::string_view scene, bool autoLoad = true);
    // Creates the "Fader" entity that covers the screen in `col`, switches to `scene` and uncovers
    // it again; `damp` is the approach rate of the opacity per second. Ignored (with a note in the
    // log) while another scene change is under way.
    static void Fade(std::string_view scene, td::Color col, float damp);
    // A transition is covering the current scene and has not switched its own scene in yet.
    static bool SceneChangeUnderWay();
    // SceneChangeUnderWay, noted in the log as the reason why `scene` is not loaded.
    static bool RefusedWhileUnderWay(std::string_view scene);
};

}  // namespace game
