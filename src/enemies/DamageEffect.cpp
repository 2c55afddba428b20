/*
 * Flashes an image over the screen on the damage event and lets it fade. The component listens
 * only while enabled; Start stores the authored colour and clears the image, PlayEffect sets the
 * alpha and Update lowers it again.
 */
#include "enemies/DamageEffect.h"

#include "match/GameEventSystem.h"

#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace game {

void DamageEffect::OnEnable() {
    GameEventSystem::OnPlayDamageEffect.Subscribe<&DamageEffect::PlayEffect>(*this);
}

void DamageEffect::OnDisable() {
    GameEventSystem::OnPlayDamageEffect.Unsubscribe<&DamageEffect::PlayEffect>(*this);
}

void DamageEffect::Start() {
    myImage = GetComponent<td::Image>();
    if (td::Image* image = myImage.Get()) {
        originalColor = image->color;
        image->color = td::Color::Clear();
        image->screenFlash = true;
    }
}

void DamageEffect::PlayEffect() {
    td::Image* image = myImage.Get();
    if (!image) {
        td::Debug::LogError("Error!");
        return;
    }
    // Start cleared the image, so the tint comes from the stored colour. A hit during a fade
    // starts again from the full target alpha.
    image->color = {originalColor.r, originalColor.g, originalColor.b, alpahaTarget};
}

void DamageEffect::Update() {
    if (testModeWithFire1 && td::Input::GetButtonDown("Fire1")) PlayEffect();
    td::Image* image = myImage.Get();
    // With the defaults a flash lasts 0.7 / 0.4 = 1.75 seconds. The last step may end slightly
    // below 0, where the test stops the fade.
    if (image && image->color.a > 0) image->color.a -= fadeSpeed * td::Time::unscaledDeltaTime();
}

void DamageEffect::Register(td::Registry& registry) {
    registry.Component<DamageEffect>("DamageEffect")
        .Field("alpahaTarget", &DamageEffect::alpahaTarget)
        .Field("fadeSpeed", &DamageEffect::fadeSpeed)
        .Field("testModeWithFire1", &DamageEffect::testModeWithFire1)
        .State("originalColor", &DamageEffect::originalColor);
}

}  // namespace game
