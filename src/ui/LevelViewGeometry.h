#pragma once
// What the player sees of a level: the map through the main camera at the view the level opens
// with and at its widest zoom, against the HUD widgets drawn over it. Used by the content check and
// the level tests alike.
//
// Faults: a road cell, the spawn or the exit outside the screen at the widest zoom; a build tile,
// the spawn or the exit under a HUD widget at either view. The widgets are those the scene draws
// while the match runs (the first level's hint panel among them while it shows) and while the build
// view is open, read from the widget system (so every widget a level has is covered), and the whole
// area of the enemy warning banner, which shows from time to time; widgets that are transparent or
// cover most of the screen (the damage flash, the build view's dimming) are not in the way of
// anything.
//
// Covers: in each situation of a match (playing, the build menu open, the build view open) no
// widget may be drawn over a control (a button and what it holds) it is no part of, and nothing
// may overlap the warning banner's area but the first level's hint, which steps aside while the
// banner shows. The same cover rule serves any screen (WidgetCoverFaults).

#include "platform/core/Math.h"

#include <string>
#include <vector>

namespace td {
class Engine;
}

namespace game {

struct LevelViewFault {
    std::string what;     // "UITile (3, -2)", "Spawn", "Road 4,1"
    std::string problem;  // "lies under the HUD widget LevelUI/PauseButton"
};

// Looks at the active level scene, which has run at least one frame. Runs a few frames with the
// game time stopped to open and shut the build menu and the build view; leaves the camera, the
// time scale and the widgets as they were.
std::vector<LevelViewFault> LevelViewFaults(td::Engine& engine);

enum class CoverRule {
    Controls,             // no widget over a control it is no part of
    ControlsAndWarnings,  // and nothing over a warning banner's area
};

// The widgets the screen draws now that break `rule`; `situation` ends each problem ("while the
// build view is open").
std::vector<LevelViewFault> WidgetCoverFaults(td::Engine& engine, const std::string& situation,
                                              CoverRule rule = CoverRule::ControlsAndWarnings);

}  // namespace game
