/*
 * Steps the camera's orthographic size and shifts its entity from keys, wheel and touches polled
 * once a frame. Start has to run first: it finds the camera, derives the step and records the
 * position the pan area is built around. ZoomOut and MoveCamera then compare the visible area with
 * that pan area; the first pulls the view back in, the second undoes the move.
 */
#include "ui/CameraZoom.h"

#include "match/GameMode.h"
#include "match/TurretDefenseGameMode.h"

#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

#include <fmt/format.h>

namespace game {
namespace {

// False when there is no tower defence game mode, so the camera keeps reacting without one.
bool MatchEnded() {
    const auto* mode = GameMode::InstanceAs<TurretDefenseGameMode>();
    return mode && mode->gameEnded;
}

td::Vector2 Flat(td::Vector3 v) {
    return {v.x, v.y};
}

}  // namespace

void CameraZoom::Register(td::Registry& registry) {
    registry.Component<CameraZoom>("CameraZoom")
        .Field("max", &CameraZoom::max)
        .Field("min", &CameraZoom::min)
        .Field("steps", &CameraZoom::steps)
        .Field("speed", &CameraZoom::speed)
        .Field("cam", &CameraZoom::cam)
        .Field("stepValue", &CameraZoom::stepValue)
        .State("initialCameraPosition", &CameraZoom::initialCameraPosition)
        .State("zoomTimes", &CameraZoom::zoomTimes);
}

void CameraZoom::Start() {
    cam = GetComponent<td::Camera>();
    if (!cam) td::Debug::LogError(fmt::format("CameraZoom on '{}' has no Camera", entity().Path()));
    // A count below 1 is replaced before the division below, which would otherwise divide by zero
    // or give a negative step.
    if (steps < 1) {
        td::Debug::LogError(fmt::format("CameraZoom on '{}': steps is {}, expected 1 or more; using 1",
                                        entity().Path(), steps));
        steps = 1;
    }
    stepValue = (max - min) / static_cast<float>(steps);
    initialCameraPosition = Flat(entity().position());
    zoomTimes = 0;
}

void CameraZoom::LateUpdate() {
    if (MatchEnded() || !cam) return;
    const float wheel = td::Input::mouseScrollDelta();
    if (td::Input::GetKeyDown(td::KeyCode::W) || wheel > 0) ZoomIn();
    if (td::Input::GetKeyDown(td::KeyCode::S) || wheel < 0) ZoomOut();
    const int touches = td::Input::touchCount();
    if (touches == 1) {
        const td::Touch touch = td::Input::GetTouch(0);
        if (touch.phase == td::TouchPhase::Moved)
            MoveCamera({touch.deltaPosition.x, touch.deltaPosition.y, 0});
    }
    if (touches == 2) {
        HandlePinch();
    } else {
        // Any touch count other than two ends the pinch, so the next one starts again at the
        // lowest threshold.
        zoomTimes = 0;
    }
}

void CameraZoom::HandlePinch() {
    const td::Touch first = td::Input::GetTouch(0);
    const td::Touch second = td::Input::GetTouch(1);
    // Subtracting each finger's last movement gives the distance before it; a positive change
    // means the fingers came closer.
    const float previousDistance =
        ((first.position - first.deltaPosition) - (second.position - second.deltaPosition)).Magnitude();
    const float currentDistance = (first.position - second.position).Magnitude();
    const float change = previousDistance - currentDistance;
    // The count raises the threshold for both directions: a change of 25 pixels zooms out once,
    // after which a frame needs more than 40, either way, for another step.
    if (change > static_cast<float>(zoomTimes + 1) * kPinchStepPixels) {
        ZoomOut();
        ++zoomTimes;
    }
    if (change < static_cast<float>(zoomTimes + 1) * -kPinchStepPixels) {
        ZoomIn();
        ++zoomTimes;
    }
}

void CameraZoom::ZoomIn() {
    if (MatchEnded() || !cam) return;
    float& size = cam->orthographicSize;
    // Clamps the last step: with min 5 and a step of 2, a size of 6 goes to 5, not 4.
    size = size > min + stepValue ? size - stepValue : min;
}

void CameraZoom::ZoomOut() {
    if (MatchEnded() || !cam) return;
    float& size = cam->orthographicSize;
    // The size changes before the areas are compared, because View reads it.
    size = size < max - stepValue ? size + stepValue : max;

    const Area bounds = PanBounds();
    const Area view = View();
    const bool minInside = bounds.Contains(view.min);
    const bool maxInside = bounds.Contains(view.Max());
    if (minInside && maxInside) return;
    if (minInside) {
        MoveBy(bounds.Max() - view.Max());
    } else if (maxInside) {
        MoveBy(bounds.min - view.min);
    } else {
        const td::Vector2 position = Flat(entity().position());
        // With both corners outside, the view sticks out at two sides, and the position relative
        // to the start picks which two. In a pan area of 30 by 20 around the origin, a 24 by 16
        // view centred at (-5, 4) moves by (2, -2).
        const bool upAndLeft = position.x < initialCameraPosition.x && position.y > initialCameraPosition.y;
        if (upAndLeft) {
            MoveBy({bounds.min.x - view.min.x, bounds.Max().y - view.Max().y});
        } else {
            MoveBy({bounds.Max().x - view.Max().x, bounds.min.y - view.min.y});
        }
    }
}

void CameraZoom::MoveCamera(td::Vector3 deltaPosition) {
    if (MatchEnded() || !cam) return;
    const td::Vector3 previous = entity().position();
    entity().SetPosition(previous -
                         deltaPosition * speed * cam->orthographicSize * td::Time::deltaTimeAtNormalSpeed());
    const Area bounds = PanBounds();
    const Area view = View();
    // At the widest zoom the view fills the pan area, so every drag is undone.
    if (!bounds.Contains(view.min) || !bounds.Contains(view.Max())) entity().SetPosition(previous);
}

void CameraZoom::MoveBy(td::Vector2 offset) {
    entity().SetPosition(entity().position() + td::Vector3{offset.x, offset.y, 0});
}

float CameraZoom::Aspect() const {
    return cam ? cam->aspect() : 1.0f;
}

CameraZoom::Area CameraZoom::PanBounds() const {
    // The orthographic size is half the visible height, hence the doubling: max 10 at aspect 1.5
    // gives 30 by 20.
    return Area::Around(initialCameraPosition, {2 * max * Aspect(), 2 * max});
}

CameraZoom::Area CameraZoom::View() const {
    const float size = cam ? cam->orthographicSize : 0;
    return Area::Around(Flat(entity().position()), {2 * size * Aspect(), 2 * size});
}

}  // namespace game
