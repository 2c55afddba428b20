/*
 * Converts points between screen, viewport and world space for an orthographic view, and keeps the
 * camera listed in the run's Cameras while it lives. Viewport space is the middle step: the
 * screen-to-world and world-to-screen conversions are chains of the two shorter ones. Screen size,
 * zoom and entity position are read again at each call, so a change in them shows in the next
 * conversion.
 */
#include "platform/render/Camera.h"

#include "platform/core/Entity.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/Cameras.h"

namespace td {
namespace {

// The casts to float matter to aspect(): 1920 / 1080 in integers would give 1, not about 1.78.
Vector2 ScreenSizeOf(const Component& camera) {
    const ScreenSize& screen = camera.world().services().Get<ScreenSize>();
    return {static_cast<float>(screen.width), static_cast<float>(screen.height)};
}

}  // namespace

float Camera::aspect() const {
    const Vector2 screen = ScreenSizeOf(*this);
    return screen.x / screen.y;
}

Vector2 Camera::halfExtents() const {
    return {orthographicSize * aspect(), orthographicSize};
}

// viewport * 2 - 1 turns 0..1 into -1..1 around the centre. With orthographicSize 5 on a 1600x800
// screen the half extents are (10, 5), so viewport x 0.75 lands 0.5 * 10 = 5 units right of the
// camera.
Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Vector3 center = entity().position();
    const Vector2 half = halfExtents();
    return {center.x + (viewport.x * 2 - 1) * half.x, center.y + (viewport.y * 2 - 1) * half.y,
            center.z + viewport.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 center = entity().position();
    const Vector2 half = halfExtents();
    return {((world.x - center.x) / half.x + 1) / 2, ((world.y - center.y) / half.y + 1) / 2,
            world.z - center.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const Vector2 size = ScreenSizeOf(*this);
    return {screen.x / size.x, screen.y / size.y, screen.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    const Vector2 size = ScreenSizeOf(*this);
    return {viewport.x * size.x, viewport.y * size.y, viewport.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

void Camera::Awake() {
    world().services().Get<Cameras>().Add(*this);
}

void Camera::OnDestroy() {
    world().services().Get<Cameras>().Remove(*this);
}

}  // namespace td
