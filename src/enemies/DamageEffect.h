#pragma once
// The screen's damage flash: an image that jumps to `alpahaTarget` whenever an enemy gets through
// and fades out on real time, so it also fades while the game is paused.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/widgets/Image.h"

namespace td {
class Registry;
}

namespace game {

class DamageEffect : public td::Component {
  public:
    static constexpr float kDefaultAlphaTarget = 0.7f;
    static constexpr float kDefaultFadeSpeed = 0.4f;

    float alpahaTarget = kDefaultAlphaTarget;
    float fadeSpeed = kDefaultFadeSpeed;  // alpha per second of real time
    bool testModeWithFire1 = false;       // "Fire1" also flashes (a testing switch)
    td::Ref<td::Image> myImage;
    td::Color originalColor;

    void PlayEffect();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    static void Register(td::Registry& registry);
};

}  // namespace game
