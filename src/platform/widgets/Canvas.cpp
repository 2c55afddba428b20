#include "platform/widgets/Canvas.h"

#include "platform/engine/Engine.h"
#include "platform/widgets/UISystem.h"

#include <cmath>

namespace td {

float Canvas::scaleFactor() const {
    const Engine& engine = Engine::Get();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    const float logWidth = std::log2(static_cast<float>(engine.screenWidth()) / referenceResolution.x);
    const float logHeight = std::log2(static_cast<float>(engine.screenHeight()) / referenceResolution.y);
    return std::exp2(Mathf::Lerp(logWidth, logHeight, Mathf::Clamp01(matchWidthOrHeight)));
}

Vector2 Canvas::size() const {
    const Engine& engine = Engine::Get();
    const float factor = scaleFactor();
    return {static_cast<float>(engine.screenWidth()) / factor,
            static_cast<float>(engine.screenHeight()) / factor};
}

void Canvas::Awake() {
    Engine::Get().ui().AddCanvas(*this);
}

void Canvas::OnDestroy() {
    Engine::Get().ui().RemoveCanvas(*this);
}

}  // namespace td
