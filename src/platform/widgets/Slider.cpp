/*
 * Keeps a number within its bounds and shows it by moving anchors. Both setters constrain the
 * value and then update the visuals; SetValue alone goes on to call the listeners, once the bar
 * has moved. Writing to the bounds moves nothing until the next set.
 */
#include "platform/widgets/Slider.h"

#include "platform/core/Registry.h"
#include "platform/widgets/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace td {

float Slider::Constrained(float value) const {
    // std::clamp needs low <= high, so reversed bounds are put in order first.
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    const float clamped = std::clamp(value, low, high);
    return wholeNumbers ? std::round(clamped) : clamped;
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // Reversed bounds work too: from 10 down to 0, a value of 4 gives -6 / -10 = 0.6.
    return Mathf::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetValueWithoutNotify(float value) {
    value_ = Constrained(value);
    UpdateVisuals();
}

void Slider::SetValue(float value) {
    const float before = value_;
    SetValueWithoutNotify(value);
    // Compared after constraining: with wholeNumbers, 2.3 set over 2 rounds back to 2 and notifies
    // nobody.
    if (value_ == before) return;
    listeners_.Invoke(value_);
}

void Slider::AddListener(std::function<void(float)> listener) {
    listeners_.Add(std::move(listener));
}

void Slider::RemoveAllListeners() {
    listeners_.RemoveAll();
}

void Slider::UpdateVisuals() {
    const float fraction = normalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin = Vector2{0, fill->anchorMin.get().y};
        fill->anchorMax = Vector2{fraction, fill->anchorMax.get().y};
    }
    if (RectTransform* handle = handleRect.Get()) {
        // Equal x anchors pin the handle to a point, where the fill stretches from the left edge.
        handle->anchorMin = Vector2{fraction, handle->anchorMin.get().y};
        handle->anchorMax = Vector2{fraction, handle->anchorMax.get().y};
    }
}

void Slider::Awake() {
    // Brings the starting value into range and places the bar.
    SetValueWithoutNotify(value_);
}

void Slider::Register(Registry& registry) {
    registry.Component<Slider>("Slider")
        .Field("value", &Slider::value_)
        .Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("interactable", &Slider::interactable)
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect);
}

}  // namespace td
