#pragma once
// A value between minValue and maxValue shown as a bar. Setting the value moves the fill's right
// anchor and the handle's anchors to the value's fraction (left to right), so the backend draws
// them as plain images.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/widgets/ListenerList.h"

#include <functional>
#include <vector>

namespace td {

class RectTransform;
class Registry;

class Slider : public Component {
  public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;

    float value() const { return value_; }
    // Clamps (and rounds for wholeNumbers); listeners hear of a change.
    void SetValue(float value);
    // Sets the value without telling the listeners.
    void SetValueWithoutNotify(float value);
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;

    void AddListener(std::function<void(float)> listener);
    void RemoveAllListeners();

    void Awake() override;

    static void Register(Registry& registry);

  private:
    float Constrained(float value) const;
    void UpdateVisuals();

    float value_ = 0;
    ListenerList<float> listeners_;
};

}  // namespace td
