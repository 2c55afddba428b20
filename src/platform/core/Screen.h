#pragma once
// The size of the screen (the window or the headless frame) in pixels, as the cameras and the
// widgets lay out against it. The engine owns it and offers it to the world's systems.

namespace td {

struct ScreenSize {
    int width = 1280;
    int height = 720;
};

}  // namespace td
