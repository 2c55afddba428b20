/*
 * Describes the widget components to a Registry: each gets a name, and its fields are names paired
 * with member pointers. RegisterWidgetTypes is the way in; it lists the canvas, rect and group
 * fields itself, takes Text and Image through a local helper, and hands over to the classes that
 * register themselves. No state is kept here, so everything ends up in the registry passed in.
 */
#include "platform/widgets/WidgetTypes.h"

#include "platform/core/Registry.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/CanvasFit.h"
#include "platform/widgets/CanvasGroup.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/Text.h"

namespace td {
namespace {

void RegisterGraphics(Registry& registry) {
    // The values run row by row from the upper left, row * 3 + column: MiddleRight is 1 * 3 + 2 =
    // 5. They are written out by hand, so a change to the enumerators of TextAnchor has to be made
    // here as well.
    registry.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", 0},
                                             {"UpperCenter", 1},
                                             {"UpperRight", 2},
                                             {"MiddleLeft", 3},
                                             {"MiddleCenter", 4},
                                             {"MiddleRight", 5},
                                             {"LowerLeft", 6},
                                             {"LowerCenter", 7},
                                             {"LowerRight", 8}});
    registry.Component<Text>("Text")
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("raycastTarget", &Text::raycastTarget);
    registry.Enum<ImageType>("ImageType", {{"Simple", 0}, {"Sliced", 1}, {"Filled", 2}});
    registry.Component<Image>("Image")
        .Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("type", &Image::type)
        .Field("fillAmount", &Image::fillAmount)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("sliceBorder", &Image::sliceBorder);
}

}  // namespace

void RegisterWidgetTypes(Registry& registry) {
    registry.Component<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder);
    // The anchored position is not among these fields; code such as PowerUpBadges reads and sets
    // it through anchoredPosition() and SetAnchoredPosition().
    registry.Component<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    registry.Component<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    // CanvasFit, and Button and Slider below, keep their field lists in their own static Register,
    // so a new field of theirs is added there.
    CanvasFit::Register(registry);
    RegisterGraphics(registry);
    Button::Register(registry);
    Slider::Register(registry);
}

}  // namespace td
