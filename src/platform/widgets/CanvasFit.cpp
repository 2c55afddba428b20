/*
 * Chooses the canvas's width/height blend again on every update: Awake saves the authored blend,
 * then Fit writes either 0 or that saved value.
 */
#include "platform/widgets/CanvasFit.h"

#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/widgets/Canvas.h"

namespace td {

void CanvasFit::Awake() {
    canvas_ = entity().GetComponent<Canvas>();
    // Read before the first Fit, which may overwrite the canvas's own value with 0.
    if (const Canvas* canvas = canvas_.Get()) authoredMatch_ = canvas->matchWidthOrHeight;
    Fit();
}

void CanvasFit::Update() {
    Fit();
}

void CanvasFit::Fit() {
    Canvas* canvas = canvas_.Get();
    if (!canvas) return;
    const Vector2 reference = canvas->referenceResolution;
    const ScreenSize& screen = world().services().Get<ScreenSize>();
    if (reference.y <= 0 || screen.height <= 0) return;
    // Cross-multiplied to compare the shapes without dividing: 1024x768 against 1280x720 gives
    // 737280 < 983040, so narrower.
    const bool narrower =
        static_cast<float>(screen.width) * reference.y < reference.x * static_cast<float>(screen.height);
    // An unchanged value leaves the layout as it was.
    canvas->matchWidthOrHeight = narrower ? 0.0f : authoredMatch_;
}

void CanvasFit::Register(Registry& registry) {
    registry.Component<CanvasFit>("CanvasFit");
}

}  // namespace td
