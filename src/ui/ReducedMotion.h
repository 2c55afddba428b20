#pragma once
// Reduced motion (a setting): the menus' slides become cuts, in the frame after they are asked for.

#include "platform/core/Application.h"

namespace game {

// How long a slide of `seconds` takes with the player's settings.
inline float SlideSeconds(float seconds) {
    return td::Application::Settings().reducedMotion ? 0.0f : seconds;
}

}  // namespace game
