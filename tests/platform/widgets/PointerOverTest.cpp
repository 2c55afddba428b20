// The event system raycasts again only when something a raycast reads may have changed: every
// such change under a pointer that stays still shows on the very next frame.

#include "platform/widgets/CanvasGroup.h"
#include "platform/widgets/WidgetTest.h"

#include <functional>
#include <string>
#include <vector>

namespace td::test {
namespace {

// The middle of the target image, 50 pixels from each edge, so a change has to be a real move or
// resize to uncover it.
constexpr Vector2 kPointer{150, 150};
// The finger's id, used both to put it down and to ask about it.
constexpr int kFinger = 2;

// A canvas with a plain rect ("Holder", with a canvas group) holding one image under the pointer:
// the image covers 100..200 on both axes.
struct Widgets {
    // Plain pointers into the world. A change may destroy or detach the target, after which target
    // and targetRect must not be used.
    Canvas* canvas = nullptr;
    RectTransform* holder = nullptr;
    CanvasGroup* group = nullptr;
    Image* target = nullptr;
    RectTransform* targetRect = nullptr;
};

class PointerOverTest : public WidgetTest {
  protected:
    // The holder sits at the canvas origin with its pivot in the corner, so at 1280 x 720
    // positions inside it equal screen pixels. It is 400 x 400, which matters when the target's
    // anchors move to its far corner.
    Widgets Build() {
        Widgets w;
        w.canvas = &MakeCanvas("Canvas");
        w.holder = &MakeRect(w.canvas->entity(), "Holder", {0, 0}, {0, 0}, {0, 0}, {400, 400});
        w.group = w.holder->entity().AddComponent<CanvasGroup>();
        w.target = &MakeImage(w.holder->entity(), "Target", {100, 100, 100, 100});
        w.targetRect = w.target->entity().GetComponent<RectTransform>();
        return w;
    }

    // A frame with the pointer (and a finger) held still at kPointer: whether each is over a widget.
    std::pair<bool, bool> StillFrame() {
        // The frame has to run before the questions, so that the answers belong to the state just
        // set up. The mouse and the finger are asked about separately, and both must notice a
        // change.
        PointerFrame(kPointer, false, false);
        return {ui().IsPointerOverGameObject(), ui().IsPointerOverGameObject(kFinger)};
    }
};

// A single edit to the widgets and the answer expected after it. The answer before it is taken to
// be the opposite, so a row that changes nothing visible cannot pass.
struct Change {
    const char* what;
    std::function<void(Widgets&)> prepare;  // before the first frame
    std::function<void(Widgets&)> change;   // between the frames
    bool overAfter;
};

TEST_F(PointerOverTest, AChangeUnderAStillPointerShowsOnTheNextFrame) {
    const auto nothing = [](Widgets&) {};
    // Rows that expect true at the end use prepare to start with the pointer over nothing; the
    // others start from the tree as built. Together they cover edits through setters and edits
    // that assign a public field directly, which gives the component no call in which to announce
    // the change.
    const Change changes[] = {
        {"the image moves away", nothing,
         [](Widgets& w) {
             w.targetRect->SetAnchoredPosition({400, 400});
         },
         false},
        {"the image moves in",
         [](Widgets& w) {
             w.targetRect->SetAnchoredPosition({400, 400});
         },
         [](Widgets& w) {
             w.targetRect->SetAnchoredPosition({100, 100});
         },
         true},
        {"its parent moves", nothing,
         [](Widgets& w) {
             // The target is not touched; it is carried along to x 400..500.
             w.holder->SetAnchoredPosition({300, 0});
         },
         false},
        {"the image shrinks", nothing,
         [](Widgets& w) {
             w.targetRect->sizeDelta = Vector2{10, 10};
         },
         false},
        {"the image is scaled", nothing,
         [](Widgets& w) {
             // A fifth of the size leaves a 20 pixel square that no longer reaches the pointer.
             w.target->entity().SetLocalScale({0.2f, 0.2f, 1});
         },
         false},
        {"its anchors move", nothing,
         [](Widgets& w) {
             // Both anchors move to the holder's top-right corner, which takes the image with them
             // because its anchored position stays the same.
             w.targetRect->anchorMin = Vector2{1, 1};
             w.targetRect->anchorMax = Vector2{1, 1};
         },
         false},
        {"its pivot moves", nothing,
         [](Widgets& w) {
             // The size and the position stay as they are, but the image now hangs from its
             // top-right corner and so lies below and to the left of the pointer.
             w.targetRect->pivot = Vector2{1, 1};
         },
         false},
        {"raycastTarget turns on", [](Widgets& w) { w.target->raycastTarget = false; },
         [](Widgets& w) { w.target->raycastTarget = true; }, true},
        {"raycastTarget turns off", nothing, [](Widgets& w) { w.target->raycastTarget = false; }, false},
        {"the image is activated", [](Widgets& w) { w.target->entity().SetActive(false); },
         [](Widgets& w) { w.target->entity().SetActive(true); }, true},
        {"the image is deactivated", nothing, [](Widgets& w) { w.target->entity().SetActive(false); }, false},
        {"its parent is deactivated", nothing, [](Widgets& w) { w.holder->entity().SetActive(false); },
         false},
        {"the image is disabled", nothing, [](Widgets& w) { w.target->SetEnabled(false); }, false},
        {"the canvas group stops blocking rays", nothing, [](Widgets& w) { w.group->blocksRaycasts = false; },
         false},
        {"the canvas group blocks rays again", [](Widgets& w) { w.group->blocksRaycasts = false; },
         [](Widgets& w) { w.group->blocksRaycasts = true; }, true},
        {"the letting-through group is disabled", [](Widgets& w) { w.group->blocksRaycasts = false; },
         [](Widgets& w) { w.group->SetEnabled(false); }, true},
        {"the canvas is disabled", nothing, [](Widgets& w) { w.canvas->SetEnabled(false); }, false},
        {"the canvas scales up", nothing,
         [](Widgets& w) {
             // Half the reference resolution doubles the canvas scale, so the image covers
             // 200..400 and the pointer at 150 falls outside.
             w.canvas->referenceResolution = Vector2{640, 360};
         },
         false},
        {"the image leaves the canvas", nothing, [](Widgets& w) { w.target->entity().SetParent(nullptr); },
         false},
        {"the image is destroyed", nothing,
         [this](Widgets& w) { world().DestroyImmediate(&w.target->entity()); }, false},
        {"a new image is made under it", [](Widgets& w) { w.target->raycastTarget = false; },
         [this](Widgets& w) {
             // The old target no longer takes rays, so the new image, covering 140..160, is the
             // one thing that can be hit.
             MakeImage(w.holder->entity(), "New", {140, 140, 20, 20});
         },
         true},
    };
    // Put down once and never moved or lifted, so the finger stays still through every row.
    engine().input().TouchDown(kFinger, kPointer);
    for (const Change& c : changes) {
        Widgets widgets = Build();
        c.prepare(widgets);
        EXPECT_EQ(StillFrame(), std::make_pair(!c.overAfter, !c.overAfter)) << "before: " << c.what;
        // The second frame follows one in which nothing changed. That is when a remembered answer
        // may be reused, and the change that comes next has to invalidate it.
        EXPECT_EQ(StillFrame(), std::make_pair(!c.overAfter, !c.overAfter)) << "still before: " << c.what;
        c.change(widgets);
        EXPECT_EQ(StillFrame(), std::make_pair(c.overAfter, c.overAfter)) << "after: " << c.what;
        // Each row gets a fresh tree. Clean-up starts from the canvas and not from the target,
        // which the row may have destroyed already.
        world().DestroyImmediate(&widgets.canvas->entity());
        // In the row that takes the image off the canvas it has become a top-level entity, so
        // destroying the canvas does not remove it.
        if (Entity* left = world().FindByPath("Target")) world().DestroyImmediate(left);
    }
}

// No widget is edited here, just the screen size, and going back to the first size must bring the
// first answer back.
TEST_F(PointerOverTest, TheScreenSizeIsPartOfTheAnswer) {
    Build();
    EXPECT_TRUE(StillFrame().first);
    engine().SetScreenSize(2560, 1440);  // the canvas doubles: the image covers 200..400
    EXPECT_FALSE(StillFrame().first);
    engine().SetScreenSize(1280, 720);
    EXPECT_TRUE(StillFrame().first);
}

// The answer remembers which widget was hit: a tap after the drawing order changed lands on the
// widget now on top.
TEST_F(PointerOverTest, ATapAfterTheOrderChangesClicksTheWidgetNowOnTop) {
    Canvas& lower = MakeCanvas("Lower", 0);
    Canvas& upper = MakeCanvas("Upper", 1);
    std::vector<std::string> clicks;
    // Gives every button the same rect, so that drawing order alone decides which one a tap
    // reaches. The listener captures name by value, since the parameter is gone by the time it
    // runs.
    const auto button = [&](Canvas& canvas, const char* name) {
        Button& made = MakeButton(canvas.entity(), name, {100, 100, 100, 100});
        made.AddListener([&clicks, name] { clicks.emplace_back(name); });
        return &made;
    };
    Button* back = button(lower, "Back");
    button(lower, "Front");
    Button* above = button(upper, "Above");
    // Hidden at first, so that showing it later is a change that happens on another canvas than
    // the one last hit.
    above->entity().SetActive(false);
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* clicked;
    };
    // Changes add up from row to row. Back moves over Front, then Above covers both from the upper
    // canvas. Raising the lower canvas to order 2, over the upper one's 1, uncovers Back again,
    // and moving Back away leaves Front on top.
    const Case cases[] = {
        {"as built", [] {}, "Front"},
        {"a sibling moves to the front", [back] { back->entity().SetSiblingIndex(1); }, "Back"},
        {"a canvas above shows a button", [above] { above->entity().SetActive(true); }, "Above"},
        {"the canvases swap order", [&lower] { lower.sortingOrder = 2; }, "Back"},
        {"the front button moves away",
         [back] {
             back->entity().GetComponent<RectTransform>()->SetAnchoredPosition({500, 500});
         },
         "Front"},
    };
    for (const Case& c : cases) {
        // A still frame under the old order comes first, so that a hit is already remembered when
        // the change is made. The tap uses the same point, so pointer movement cannot be what
        // refreshes it.
        PointerFrame(kPointer, false, false);
        c.change();
        clicks.clear();
        Tap(kPointer);
        EXPECT_EQ(clicks, std::vector<std::string>{c.clicked}) << c.what;
    }
}

}  // namespace
}  // namespace td::test
