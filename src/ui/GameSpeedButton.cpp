#include "ui/GameSpeedButton.h"

#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"

#include <iterator>

namespace game {
namespace {

// The speeds from slowest to fastest, and what the label says for each.
struct Speed {
    float factor;
    const char* label;
};
constexpr Speed kSpeeds[] = {{GameSpeedButton::kSlowSpeed, "0.5x"},
                             {GameSpeedButton::kNormalSpeed, "1x"},
                             {GameSpeedButton::kFastSpeed, "2x"}};
constexpr int kSpeedCount = static_cast<int>(std::size(kSpeeds));

// The speed the game is at (the nearest of the three).
int CurrentSpeed() {
    const float now = td::Time::gameSpeed();
    if (now < (kSpeeds[0].factor + kSpeeds[1].factor) / 2) return 0;
    return now > (kSpeeds[1].factor + kSpeeds[2].factor) / 2 ? 2 : 1;
}

}  // namespace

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
    // Fast forward first, as the button always did, then slow motion, then back to normal.
    constexpr int kNext[kSpeedCount] = {1, 2, 0};
    SetSpeed(kSpeeds[kNext[CurrentSpeed()]].factor);
}

void GameSpeedButton::SetSpeed(float speed) {
    td::Time::SetGameSpeed(speed);
    ShowSpeed();
}

void GameSpeedButton::ShowSpeed() {
    td::Text* label = speedText.Get();
    if (!label) return;
    label->text = kSpeeds[CurrentSpeed()].label;
}

void GameSpeedButton::Register(td::Registry& registry) {
    registry.Component<GameSpeedButton>("GameSpeedButton")
        .Field("speedText", &GameSpeedButton::speedText)
        .Operation("ToggleSpeed", &GameSpeedButton::ToggleSpeed);
}

}  // namespace game
