/*
 * Builds widget trees in code on top of the engine fixture and feeds them pointer input. The
 * builders stack: a button is added to an image's entity, and an image to a rect made under a
 * given parent. The helpers reach the engine created in SetUp, so they work in a test body but not
 * in a constructor.
 */
#pragma once
// A fixture for widget tests: canvases and widgets built in code, and pointer frames.

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/UISystem.h"
#include "support/EngineTest.h"
#include "support/Probe.h"

namespace td::test {

class WidgetTest : public EngineTest {
  protected:
    // The base stores this function and hands it over in SetUp, before it constructs the engine.
    WidgetTest() : EngineTest(&Probe::Register) {}

    UISystem& ui() { return engine().ui(); }

    Canvas& MakeCanvas(const char* name, int sortingOrder = 0) {
        auto* canvas = world().CreateEntity(name)->AddComponent<Canvas>();
        canvas->sortingOrder = sortingOrder;
        return *canvas;
    }

    // With equal anchors `sizeDelta` is the whole size; with anchors {0, 0} and {1, 1} it is added
    // to the parent's size, so {0, 0} fills the parent.
    RectTransform& MakeRect(Entity& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax,
                            Vector2 pivot, Vector2 sizeDelta, Vector2 position = {}) {
        Entity* entity = world().CreateEntity(name, &parent);
        auto* rect = entity->AddComponent<RectTransform>();
        rect->anchorMin = anchorMin;
        rect->anchorMax = anchorMax;
        rect->pivot = pivot;
        rect->sizeDelta = sizeDelta;
        rect->SetAnchoredPosition(position);
        return *rect;
    }

    // An image covering `rect` of its parent, measured from the parent's bottom-left corner.
    Image& MakeImage(Entity& parent, const char* name, Rect rect) {
        RectTransform& transform =
            MakeRect(parent, name, {0, 0}, {0, 0}, {0, 0}, {rect.width, rect.height}, {rect.x, rect.y});
        return *transform.entity().AddComponent<Image>();
    }

    Button& MakeButton(Entity& parent, const char* name, Rect rect) {
        return *MakeImage(parent, name, rect).entity().AddComponent<Button>();
    }

    // One frame with the primary pointer at `screen`, pressed and/or released during it.
    void PointerFrame(Vector2 screen, bool press, bool release) {
        Input& input = engine().input();
        input.BeginFrame();
        input.SetPointerPosition(screen);
        if (press) input.PressPointer(0);
        if (release) input.ReleasePointer(0);
        engine().Frame(kFrame);
    }
    // Takes two engine frames, so the press and the release fall in separate frames at the same
    // point.
    void Tap(Vector2 screen) {
        PointerFrame(screen, true, false);
        PointerFrame(screen, false, true);
    }
};

}  // namespace td::test
