/*
 * Compares the screen's shape with a whole-number ratio once, at start, and overwrites the
 * camera's orthographic size if the screen is wide enough. A later resize is not noticed.
 */
#include "ui/CameraView.h"

#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"

#include <fmt/format.h>

namespace game {
namespace {

constexpr int kVeryWide = 2;

}  // namespace

int CameraView::WidthsPerHeight(int screenWidth, int screenHeight) {
    // Integer division drops the fraction: 2400 by 1080 gives 2, 1920 by 1080 gives 1. A height of
    // 0 gives 0, which keeps the scene's size.
    return screenHeight > 0 ? screenWidth / screenHeight : 0;
}

void CameraView::Start() {
    const td::Engine& engine = td::Engine::Get();
    if (WidthsPerHeight(engine.screenWidth(), engine.screenHeight()) < kVeryWide) return;
    auto* camera = GetComponent<td::Camera>();
    if (!camera) {
        td::Debug::LogError(fmt::format("CameraView on '{}' has no Camera", entity().Path()));
        return;
    }
    camera->orthographicSize = targetSize;
}

void CameraView::Register(td::Registry& registry) {
    registry.Component<CameraView>("CameraView").Field("targetSize", &CameraView::targetSize);
}

}  // namespace game
