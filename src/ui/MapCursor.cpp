#include "ui/MapCursor.h"

#include "match/GameMode.h"
#include "match/TurretDefenseGameMode.h"

#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"
#include "platform/widgets/UISystem.h"

#include <algorithm>
#include <cmath>

namespace game {

void MapCursor::OnEnable() {
    td::Engine::Get().ui().SetArrowsToGame(true);
}

void MapCursor::OnDisable() {
    td::Engine::Get().ui().SetArrowsToGame(false);
}

void MapCursor::Start() {
    if (const td::Camera* camera = td::Engine::Get().cameras().main()) {
        const td::Vector3 centre = camera->entity().position();
        cell_ = {std::round(centre.x), std::round(centre.y)};
    }
    Show(false);
}

// A running match: not paused, not ended (the panels then have the keys).
bool MapCursor::InPlay() const {
    const TurretDefenseGameMode* mode = GameMode::InstanceAs<TurretDefenseGameMode>();
    return td::Time::timeScale() > 0 && (!mode || !mode->gameEnded);
}

void MapCursor::Update() {
    td::UISystem& ui = td::Engine::Get().ui();
    const bool inPlay = InPlay();
    ui.SetArrowsToGame(inPlay);
    // The pointer or a finger hides the cursor; the press of its own tap does not.
    const bool pointerUsed = td::Input::GetMouseButtonDown(0) && !tapSent_;
    tapSent_ = false;
    if (!inPlay || ui.focusedButton() || pointerUsed) {
        Show(false);
        return;
    }
    if (td::Input::GetKeyDown(td::KeyCode::Up)) Move({0, 1});
    if (td::Input::GetKeyDown(td::KeyCode::Down)) Move({0, -1});
    if (td::Input::GetKeyDown(td::KeyCode::Left)) Move({-1, 0});
    if (td::Input::GetKeyDown(td::KeyCode::Right)) Move({1, 0});
    if (!shown_ || !td::Input::GetKeyDown(td::KeyCode::Space)) return;
    const td::Camera* camera = td::Engine::Get().cameras().main();
    if (!camera) return;
    const td::Vector3 screen = camera->WorldToScreenPoint({cell_.x, cell_.y, 0});
    td::Engine::Get().input().QueueTap({screen.x, screen.y});
    tapSent_ = true;
}

// Once every update of the frame has run (a pause or the match's end this frame counts), so the
// focus knows at the start of the next whether the map has the keys.
void MapCursor::LateUpdate() {
    td::Engine::Get().ui().SetArrowsToGame(InPlay());
}

// The first arrow shows the cursor where it is; the next ones move it a tile, within the view.
void MapCursor::Move(td::Vector2 step) {
    if (shown_) {
        cell_ = {cell_.x + step.x, cell_.y + step.y};
        if (const td::Camera* camera = td::Engine::Get().cameras().main()) {
            const td::Vector3 centre = camera->entity().position();
            const float halfHeight = std::floor(camera->orthographicSize - 0.5f);
            const float halfWidth = std::floor(camera->orthographicSize * camera->aspect() - 0.5f);
            cell_.x = std::clamp(cell_.x, centre.x - halfWidth, centre.x + halfWidth);
            cell_.y = std::clamp(cell_.y, centre.y - halfHeight, centre.y + halfHeight);
            cell_ = {std::round(cell_.x), std::round(cell_.y)};
        }
    }
    Show(true);
}

void MapCursor::Show(bool shown) {
    shown_ = shown;
    td::Entity* sprite = frame.Get();
    if (!sprite) return;
    if (shown) sprite->SetPosition({cell_.x, cell_.y, 0});
    if (sprite->activeSelf() != shown) sprite->SetActive(shown);
}

void MapCursor::Register(td::Registry& registry) {
    registry.Component<MapCursor>("MapCursor").Field("frame", &MapCursor::frame);
}

}  // namespace game
