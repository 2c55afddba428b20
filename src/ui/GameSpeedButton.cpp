#include "ui/GameSpeedButton.h"

#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"

namespace game {

// At fast speed and 30 frames a second a frame carries 2/30 s of game time: the physics must be
// able to run all the fixed steps of it (plus the one the remainder may add) in that frame.
static_assert(td::Physics2D::kMaximumStepsPerFrame * td::Time::fixedDeltaTime >=
                  GameSpeedButton::kFastSpeed / 30.0f + td::Time::fixedDeltaTime,
              "the physics step budget does not cover fast speed at 30 frames a second");

void GameSpeedButton::Start() {
    ShowSpeed();
}

void GameSpeedButton::Update() {
    if (td::Input::GetKeyDown(td::KeyCode::F)) ToggleSpeed();
}

void GameSpeedButton::ToggleSpeed() {
    td::Time::SetGameSpeed(td::Time::gameSpeed() > kNormalSpeed ? kNormalSpeed : kFastSpeed);
    ShowSpeed();
}

void GameSpeedButton::ShowSpeed() {
    td::Text* label = speedText.Get();
    if (!label) return;
    label->text = td::Time::gameSpeed() > kNormalSpeed ? "2x" : "1x";
}

void GameSpeedButton::Register(td::Registry& registry) {
    registry.Component<GameSpeedButton>("GameSpeedButton")
        .Field("speedText", &GameSpeedButton::speedText)
        .Operation("ToggleSpeed", &GameSpeedButton::ToggleSpeed);
}

}  // namespace game
