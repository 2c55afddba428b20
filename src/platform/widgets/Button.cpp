/*
 * Runs a button's click and works out the state behind its tint. A click notifies the UI system
 * first, then runs the content bindings, then the code listeners. Interactivity is computed on
 * each call from the button's own flags and the canvas groups above it, so nothing needs
 * refreshing when a group changes.
 */
#include "platform/widgets/Button.h"

#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/widgets/CanvasGroup.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/UISystem.h"

namespace td {

void Button::AddListener(std::function<void()> listener) {
    listeners_.Add(std::move(listener));
}

void Button::RemoveAllListeners() {
    listeners_.RemoveAll();
}

bool Button::IsInteractable() const {
    return interactable && enabled() && CanvasGroup::AllowsInteraction(entity());
}

Color Button::stateColor() const {
    // Tested before the press, so a button locked while held down shows the disabled colour.
    if (!IsInteractable()) return disabledColor;
    return Engine::Get().ui().pressedButton() == this ? pressedColor : normalColor;
}

void Button::InvokeOnClick() {
    if (clicking_) return;  // a binding clicking its own button would never end
    clicking_ = true;
    Engine::Get().ui().NotifyClick(*this);
    // The result is ignored: a binding that fails does not stop the later ones or the listeners.
    for (size_t i = 0; i < onClick.size(); ++i) onClick[i].Invoke(entity(), i);
    listeners_.Invoke();
    clicking_ = false;
}

void Button::Register(Registry& registry) {
    registry.Record<ButtonBinding>("ButtonBinding")
        .Field("target", &ButtonBinding::target)
        .Field("component", &ButtonBinding::component)
        .Field("method", &ButtonBinding::method)
        .Field("argument", &ButtonBinding::argument);
    registry.Component<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor);
}

}  // namespace td
