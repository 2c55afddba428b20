#pragma once
// A pressable widget. A click (a press and a release over it, or UISystem::Click) runs the content
// bindings of onClick in order, then the listeners added by code, in the order they were added.
// Listeners added or removed during a click take effect from the next click.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/widgets/ButtonBinding.h"
#include "platform/widgets/ListenerList.h"
#include "platform/widgets/WidgetKinds.h"

#include <functional>
#include <vector>

namespace td {

class Image;
class Registry;

class Button : public Component {
  public:
    Button() { AddEngineKind(WidgetKind::kButton); }

    bool interactable = true;
    std::vector<ButtonBinding> onClick;
    // The image the backend tints with the colour of the button's state.
    Ref<Image> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor = {0.78f, 0.78f, 0.78f, 1};
    Color disabledColor = {0.78f, 0.78f, 0.78f, 0.5f};

    void AddListener(std::function<void()> listener);
    void RemoveAllListeners();

    // Interactable, enabled, and no canvas group above it forbids interaction.
    bool IsInteractable() const;
    // The tint of the button's state: disabled, pressed (the pointer is down on it) or normal.
    Color stateColor() const;

    // Runs the bindings and listeners now; UISystem decides whether a click may happen.
    void InvokeOnClick();

    static void Register(Registry& registry);

  private:
    ListenerList<> listeners_;
    bool clicking_ = false;
};

}  // namespace td
