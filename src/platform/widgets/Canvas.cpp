/*
 * Derives a canvas's scale and size from the current screen on each call, and keeps the canvas
 * listed with the UI system from Awake to OnDestroy.
 */
#include "platform/widgets/Canvas.h"

#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/widgets/UISystem.h"

#include <cmath>

namespace td {

float Canvas::scaleFactor() const {
    const Vector2 reference = referenceResolution;
    // The reference divides the screen size below, so an unusable one means no scaling.
    if (reference.x <= 0 || reference.y <= 0) return 1;
    const ScreenSize& screen = world().services().Get<ScreenSize>();
    const float logWidth = std::log2(static_cast<float>(screen.width) / reference.x);
    const float logHeight = std::log2(static_cast<float>(screen.height) / reference.y);
    // With a 1280x720 reference, a 2560x720 screen and a match of 0.5, the logs are 1 and 0,
    // giving 2^0.5, about 1.41.
    return std::exp2(Mathf::Lerp(logWidth, logHeight, Mathf::Clamp01(matchWidthOrHeight)));
}

Vector2 Canvas::size() const {
    return SizeAt(scaleFactor());
}

Vector2 Canvas::SizeAt(float factor) const {
    const ScreenSize& screen = world().services().Get<ScreenSize>();
    return {static_cast<float>(screen.width) / factor, static_cast<float>(screen.height) / factor};
}

void Canvas::Awake() {
    world().services().Get<UISystem>().AddCanvas(*this);
}

void Canvas::OnDestroy() {
    world().services().Get<UISystem>().RemoveCanvas(*this);
}

}  // namespace td
