/*
 * Start looks up the strip's transform and ChangePage pages it. The page number changes at once,
 * while the strip follows through a tween whose updates come back to MoveGuiElement, so during a
 * slide the number is already ahead of what is on screen.
 */
#include "app/WorldSelectorMovement.h"

#include "ui/ReducedMotion.h"

#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/widgets/RectTransform.h"

namespace game {

void WorldSelectorMovement::Start() {
    td::Time::SetTimeScale(1);
    world = worldPanel ? worldPanel->GetComponent<td::RectTransform>() : nullptr;
    if (!world) {
        td::Debug::Logf(td::LogLevel::Error,
                        "WorldSelectorMovement on '{}' has no worldPanel with a RectTransform",
                        entity().Path());
    }
}

void WorldSelectorMovement::ChangePage(int idxoffset) {
    // These guards test the page being left, not the one reached, so callers must step by one.
    if (idxoffset < 0 && currentWorld_ == 0) return;
    if (idxoffset > 0 && currentWorld_ == maxWorlds - 1) return;
    currentWorld_ += idxoffset;
    // Without a strip the page number still changes; only the slide is left out.
    if (!world) return;

    td::TweenSystem& tweens = td::Engine::Get().tweens();
    // A press during a slide takes over from it, so two slides never fight over the strip.
    tweens.Cancel(slide_);
    // With an offset of 800, page 2 rests at x = -1600. The slide starts from the strip's present
    // position, so an interrupted one carries on without a jump.
    const td::Vector2 target{-static_cast<float>(currentWorld_) * offset, 0};
    // The tween may outlast this component, so its callback holds a reference it can test instead
    // of a bare this.
    const td::Ref<WorldSelectorMovement> self(this);
    slide_ = tweens.Value(*worldPanel, world->anchoredPosition(), target, SlideSeconds(kPageSeconds))
                 .SetEase(td::Ease::OutCirc)
                 .OnUpdate([self](td::Vector3 value) {
                     if (self) self->MoveGuiElement({value.x, value.y});
                 })
                 .id();
}

void WorldSelectorMovement::MoveGuiElement(td::Vector2 position) {
    if (td::RectTransform* strip = world.Get()) strip->SetAnchoredPosition(position);
}

void WorldSelectorMovement::Register(td::Registry& registry) {
    registry.Component<WorldSelectorMovement>("WorldSelectorMovement")
        .Field("worldPanel", &WorldSelectorMovement::worldPanel)
        .Field("offset", &WorldSelectorMovement::offset)
        .Field("maxWorlds", &WorldSelectorMovement::maxWorlds)
        .Property("currentWorld", &WorldSelectorMovement::currentWorld)
        .Operation("ChangePage", &WorldSelectorMovement::ChangePage);
}

}  // namespace game
