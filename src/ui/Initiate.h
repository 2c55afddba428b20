#pragma once
// The entry points of the scene transitions: the iris transition for every navigation and the
// level loader, the colour fade for restarting a level.

#include "platform/core/Math.h"

#include <string_view>

namespace game {

class LooneyToonsTransition;

class Initiate {
  public:
    // Creates the iris transition from its template and starts loading `scene` behind it. With
    // `autoLoad`, the closing half begins by itself after half a second; otherwise the caller
    // calls BeginAnimating. Null, with an error in the debug log, when the template is missing.
    static LooneyToonsTransition* LooneyToons(std::string_view scene, bool autoLoad = true);
    // Creates the "Fader" entity that covers the screen in `col`, switches to `scene` and uncovers
    // it again; `damp` is the approach rate of the opacity per second.
    static void Fade(std::string_view scene, td::Color col, float damp);
};

}  // namespace game
