#pragma once
// The event system of the widgets: layout of RectTransforms on the screen, the pointer raycast,
// selection and button clicks.
//
// Screen coordinates are pixels with the origin at the bottom-left corner, y up — the same as
// Input and Camera. A canvas's children are laid out in canvas units (see Canvas); a RectTransform
// outside any canvas lays out against the whole screen at one pixel per unit.
//
// Drawing order: canvases by sortingOrder (then creation order), and within a canvas its tree
// depth-first, parent before children, children in order. The raycast hits the topmost — the last
// drawn — active graphic with raycastTarget whose rect holds the point, unless a canvas group above
// it lets rays through.
//
// A click is a press and a release over the same Button (the hit graphic's, or the nearest enabled
// Button above it), when that button is interactable. A press selects the pressed button when it is
// interactable and clears the selection otherwise, as pressing the background does.

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Observers.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace td {

class Button;
class Canvas;
class Entity;
class Graphic;
class RectTransform;
class Input;
struct ScreenSize;

class UISystem {
  public:
    UISystem(const Input& input, const ScreenSize& screen);

    // Once a frame after input is polled: turns this frame's primary-pointer presses and releases
    // into clicks, and notes whether the pointer is over a widget.
    void Update();
    // Presses a button as a real click would: only when it is active in the hierarchy and
    // interactable, else a warning in the debug log. True when the click happened.
    bool Click(Button& button);

    // Listeners that hear every button click, before the button's own bindings run (the game's
    // click sound). Add returns the id that Remove takes.
    int AddClickListener(std::function<void(Button&)> listener);
    void RemoveClickListener(int id);
    // Called by Button as a click begins.
    void NotifyClick(Button& button);

    // Layout.
    Rect ScreenRect(const RectTransform& rectTransform) const;
    // The rect of an entity's RectTransform (its parent's when it has none).
    Rect ScreenRectOf(const Entity& entity) const;
    // Screen pixels per local unit of the entity: its canvas's scale times the local scales.
    Vector2 ScreenScaleOf(const Entity& entity) const;

    // The topmost graphic that takes the pointer at a screen point, or null.
    Graphic* Raycast(Vector2 screen) const;
    // Whether the primary pointer was over a widget at this frame's update (or its last event).
    bool IsPointerOverGameObject() const { return pointerOver_; }
    // Whether a touch is over a widget now; false when no such finger is down.
    bool IsPointerOverGameObject(int fingerId) const;
    Vector2 pointerPosition() const { return pointer_; }

    Entity* currentSelectedGameObject() const;
    void SetSelectedGameObject(Entity* entity);
    // The button the pointer went down on and has not yet been released, or null.
    Button* pressedButton() const;

    // Play without a pointer: Tab moves the keyboard focus to the next button the pointer could
    // press now (in reading order), the arrow keys to the nearest such button that way, and Return
    // or Space presses the focused one. The focus shows from the first of those keys until the
    // pointer or a finger is used again; Return and Space press nothing while it is hidden.
    // The focused button, or null while the focus is hidden.
    Button* focusedButton() const;
    // Whether this frame's Return or Space pressed the focused button: the key is taken, the
    // game's own use of it (build at Return) waits for the next press.
    bool focusPressedThisFrame() const { return focusPressed_; }
    // While set (a level's map cursor, in play), the arrow keys with no focus shown are the
    // game's, and Tab, once round every button, hides the focus again (back to the map).
    void SetArrowsToGame(bool toGame) { arrowsToGame_ = toGame; }

    // Every enabled graphic of every enabled canvas in drawing order: what the backend draws. The
    // list is rebuilt by each call (into the same buffer) and holds until entities change.
    const std::vector<Graphic*>& DrawList() const;

    // Called by Canvas on its creation and destruction.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(const Canvas& canvas);

  private:
    // A widget's rect in its own space (min, size) and how that space maps to the screen:
    // screen = origin + scale * local.
    struct Frame {
        Vector2 origin;
        Vector2 scale{1, 1};
        Vector2 min;
        Vector2 size;
        Rect ScreenRect() const;
    };
    struct CanvasEntry {
        Ref<Canvas> canvas;
        uint64_t serial = 0;
    };
    // A raycast's answer and what it was worked out from: the same point, layout stamp
    // (platform/core/LayoutStamp.h) and screen give the same graphic, which still exists (its
    // destruction moves the stamp).
    struct RaycastAnswer {
        Vector2 point;
        uint64_t layoutStamp = 0;  // 0: none yet (the stamp starts at 1)
        int screenWidth = 0;
        int screenHeight = 0;
        Graphic* hit = nullptr;
    };

    Frame FrameOf(const Entity& entity) const;
    Frame ScreenFrame() const;
    static Frame CanvasFrame(const Canvas& canvas);
    static Frame ChildFrame(const Frame& parent, const RectTransform& rectTransform);
    static Frame FrameInParent(const Entity& entity, const Frame& parent);
    // Raycast, but only when something it reads may have changed since an answer at the point.
    Graphic* RaycastAgainIfChanged(Vector2 screen) const;
    static void RaycastTree(const Entity& entity, const Frame& given, bool inParent, bool allowedAbove,
                            Vector2 screen, Graphic*& hit);
    // A press and a release at a screen point whose raycast hit `hit`.
    void PressAt(Vector2 screen, const Graphic* hit);
    void ReleaseAt(Vector2 screen, const Graphic* hit);
    // The keyboard focus: the keys of this frame, the buttons it may go to now.
    void UpdateFocus();
    struct Focusable {
        Button* button;
        Vector2 centre;
    };
    std::vector<Focusable> FocusableButtons() const;
    Button* FirstFocus(const std::vector<Focusable>& buttons) const;
    std::optional<Vector2> PressableCentre(Button& button) const;
    void KeepFocusPressable();
    void PlaceFocus(Button* button);
    void MoveFocus(Vector2 direction);
    void FocusNext();
    static bool IsRootCanvas(const Canvas& canvas);
    static Button* ButtonOf(const Graphic* hit);
    void SortedRootCanvases() const;
    void AppendGraphics(const Entity& entity) const;

    std::vector<CanvasEntry> canvases_;
    uint64_t nextCanvasSerial_ = 0;
    mutable std::vector<CanvasEntry> sortedCanvases_;
    mutable std::vector<Graphic*> drawList_;
    // The last two answers: the pointer's, and a touch's where it is elsewhere.
    mutable RaycastAnswer answers_[2];
    Observers<Button&> clickListeners_;
    Ref<Entity> selected_;
    Ref<Button> pressed_;
    Ref<Button> focused_;
    Ref<Button> tabRoundStart_;  // where the focus was last put other than by Tab
    bool focusShown_ = false;
    bool focusPressed_ = false;
    bool arrowsToGame_ = false;
    Vector2 pointer_;
    bool pointerOver_ = false;
    const Input& input_;
    const ScreenSize& screen_;
};

}  // namespace td
