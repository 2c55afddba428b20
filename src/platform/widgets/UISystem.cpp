#include "platform/widgets/UISystem.h"

#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/LayoutStamp.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/CanvasGroup.h"
#include "platform/widgets/Graphic.h"
#include "platform/widgets/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace td {
namespace {

// Starting capacities only; the vectors grow past them when a scene holds more.
constexpr size_t kReservedCanvases = 16;
constexpr size_t kReservedGraphics = 512;

Vector2 Multiply(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}

}  // namespace

// Input and screen are kept as references and read again on later calls, so both must outlive this
// object.
UISystem::UISystem(const Input& input, const ScreenSize& screen) : input_(input), screen_(screen) {
    canvases_.reserve(kReservedCanvases);
    sortedCanvases_.reserve(kReservedCanvases);
    drawList_.reserve(kReservedGraphics);
}

// ---- Layout

Rect UISystem::Frame::ScreenRect() const {
    // A negative scale swaps the two edges, so the smaller one becomes the corner and the size
    // stays positive: origin 100, scale -1, min 0 and size 40 give edges 100 and 60, hence x 60
    // and width 40.
    const float x0 = origin.x + scale.x * min.x;
    const float x1 = origin.x + scale.x * (min.x + size.x);
    const float y0 = origin.y + scale.y * min.y;
    const float y1 = origin.y + scale.y * (min.y + size.y);
    return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

UISystem::Frame UISystem::ScreenFrame() const {
    return {{0, 0}, {1, 1}, {0, 0}, {static_cast<float>(screen_.width), static_cast<float>(screen_.height)}};
}

// The canvas fills its frame from (0, 0) in canvas units, and its scale factor turns those into
// pixels. A RectTransform on the same entity plays no part.
UISystem::Frame UISystem::CanvasFrame(const Canvas& canvas) {
    const float factor = canvas.scaleFactor();
    return {{0, 0}, {factor, factor}, {0, 0}, canvas.SizeAt(factor)};
}

// The local space has its zero at the pivot, which is why min is the negated pivot share of the
// size. With a 100 x 50 parent at the screen origin, scale 2, stretched anchors, sizeDelta (-10,
// -10), pivot (0.5, 0.5), no offset and local scale 1, the size is 90 x 40, the pivot lies at (50,
// 25), origin is (100, 50) and min is (-45, -20). In pixels x then runs from 10 to 190.
UISystem::Frame UISystem::ChildFrame(const Frame& parent, const RectTransform& rectTransform) {
    const Vector2 anchorLow = parent.min + Multiply(rectTransform.anchorMin, parent.size);
    const Vector2 anchorHigh = parent.min + Multiply(rectTransform.anchorMax, parent.size);
    const Vector2 span = anchorHigh - anchorLow;
    // sizeDelta is added to the anchors' span: with both anchors at one point it is the whole
    // size, with stretched anchors a difference from the parent's.
    const Vector2 size = span + rectTransform.sizeDelta;
    const Vector2 pivotInParent =
        anchorLow + Multiply(span, rectTransform.pivot) + rectTransform.anchoredPosition();
    const Vector3 localScale = rectTransform.entity().localScale();
    Frame frame;
    frame.origin = parent.origin + Multiply(parent.scale, pivotInParent);
    frame.scale = Multiply(parent.scale, {localScale.x, localScale.y});
    frame.min = -Multiply(rectTransform.pivot, size);
    frame.size = size;
    return frame;
}

bool UISystem::IsRootCanvas(const Canvas& canvas) {
    // The search begins at the parent, so two canvases on one entity do not make each other
    // nested.
    for (const Entity* e = canvas.entity().parent(); e; e = e->parent()) {
        if (e->GetComponentOfKind<Canvas>(WidgetKind::kCanvas)) return false;
    }
    return true;
}

// Recurses upwards until it meets a root canvas or runs out of parents, then lays out each level
// on the way back. The cost grows with depth, which is why Raycast carries frames down instead.
UISystem::Frame UISystem::FrameOf(const Entity& entity) const {
    if (const Canvas* canvas = entity.GetComponentOfKind<Canvas>(WidgetKind::kCanvas);
        canvas && IsRootCanvas(*canvas)) {
        return CanvasFrame(*canvas);
    }
    const Frame parent = entity.parent() ? FrameOf(*entity.parent()) : ScreenFrame();
    return FrameInParent(entity, parent);
}

UISystem::Frame UISystem::FrameInParent(const Entity& entity, const Frame& parent) {
    const auto* rectTransform = entity.GetComponentOfKind<RectTransform>(WidgetKind::kRectTransform);
    // An entity without a RectTransform passes its parent's frame on unchanged, its local scale
    // included in nothing.
    return rectTransform ? ChildFrame(parent, *rectTransform) : parent;
}

Rect UISystem::ScreenRect(const RectTransform& rectTransform) const {
    return FrameOf(rectTransform.entity()).ScreenRect();
}

Rect UISystem::ScreenRectOf(const Entity& entity) const {
    return FrameOf(entity).ScreenRect();
}

Vector2 UISystem::ScreenScaleOf(const Entity& entity) const {
    return FrameOf(entity).scale;
}

// ---- Drawing order and raycast

void UISystem::AddCanvas(Canvas& canvas) {
    // Adding a canvas twice keeps its first entry and serial, so its place among equal sorting
    // orders does not move.
    const bool known = std::any_of(canvases_.begin(), canvases_.end(),
                                   [&canvas](const CanvasEntry& entry) { return entry.canvas == &canvas; });
    if (!known) canvases_.push_back({&canvas, nextCanvasSerial_++});
    NoteLayoutChange();
}

void UISystem::RemoveCanvas(const Canvas& canvas) {
    // Entries whose reference is already empty go in the same sweep.
    std::erase_if(canvases_,
                  [&canvas](const CanvasEntry& entry) { return !entry.canvas || entry.canvas == &canvas; });
    NoteLayoutChange();
}

// Rebuilt on each call, so a changed sortingOrder or enabled state counts at once. Nested canvases
// are left out: their graphics are reached through the root's tree.
void UISystem::SortedRootCanvases() const {
    sortedCanvases_.clear();
    for (const CanvasEntry& entry : canvases_) {
        const Canvas* canvas = entry.canvas.Get();
        if (canvas && canvas->IsActiveAndEnabled() && IsRootCanvas(*canvas)) sortedCanvases_.push_back(entry);
    }
    std::sort(sortedCanvases_.begin(), sortedCanvases_.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
        const int orderA = a.canvas->sortingOrder;
        const int orderB = b.canvas->sortingOrder;
        // std::sort does not keep equal elements in order, so the serial settles ties. Orders 0,
        // 5, 0 with serials 3, 1, 7 come out as serials 3, 7, 1.
        return orderA != orderB ? orderA < orderB : a.serial < b.serial;
    });
}

void UISystem::AppendGraphics(const Entity& entity) const {
    if (!entity.activeInHierarchy()) return;
    for (const auto& component : entity.components()) {
        if (!component->IsKind(WidgetKind::kGraphic)) continue;
        auto* graphic = static_cast<Graphic*>(component.get());
        if (graphic->IsActiveAndEnabled()) drawList_.push_back(graphic);
    }
    // Children follow their parent's own graphics and so are drawn over them. An inactive entity
    // has already returned above, leaving out its whole subtree.
    for (const Entity* child : entity.children()) AppendGraphics(*child);
}

const std::vector<Graphic*>& UISystem::DrawList() const {
    SortedRootCanvases();
    drawList_.clear();
    for (const CanvasEntry& entry : sortedCanvases_) AppendGraphics(entry.canvas->entity());
    return drawList_;
}

// One walk in drawing order that carries each widget's frame and its canvas groups' verdict down
// the tree, so no widget's layout or groups are looked up again from the root; the last graphic
// drawn that takes the ray wins.
Graphic* UISystem::Raycast(Vector2 screen) const {
    SortedRootCanvases();
    Graphic* hit = nullptr;
    for (const CanvasEntry& entry : sortedCanvases_) {
        const Entity& root = entry.canvas->entity();
        // RaycastTree checks the active state of children but not of the entity it is first given,
        // so the root is checked here.
        if (!root.activeInHierarchy()) continue;
        // The walk sees groups from the root down only; the verdict of groups above the canvas has
        // to be brought in.
        const bool allowedAbove = !root.parent() || CanvasGroup::AllowsRaycasts(*root.parent());
        // The entity of a root canvas is laid out by its first canvas, a root one too (they share
        // the entity's parents), without asking its parents again as FrameOf would.
        const Frame frame = CanvasFrame(*root.GetComponentOfKind<Canvas>(WidgetKind::kCanvas));
        RaycastTree(root, frame, false, allowedAbove, screen, hit);
    }
    return hit;
}

// `given` is the entity's own frame, or its parent's when `inParent` (its own is then laid out
// only when it is needed: for a graphic that takes rays or for children). One pass over the
// components finds the groups' verdict and the last graphic that would take the ray.
void UISystem::RaycastTree(const Entity& entity, const Frame& given, bool inParent, bool allowedAbove,
                           Vector2 screen, Graphic*& hit) {
    // The verdict is used only after the loop, so a group listed after a graphic on the same
    // entity still blocks it. A disabled group has no say.
    bool allowed = allowedAbove;
    Graphic* target = nullptr;
    for (const auto& component : entity.components()) {
        if (component->IsKind(WidgetKind::kCanvasGroup)) {
            const auto& group = static_cast<const CanvasGroup&>(*component);
            if (group.IsActiveAndEnabled()) allowed = allowed && group.blocksRaycasts;
        }
        if (component->IsKind(WidgetKind::kGraphic)) {
            auto* graphic = static_cast<Graphic*>(component.get());
            if (graphic->raycastTarget && graphic->IsActiveAndEnabled()) target = graphic;
        }
    }
    // Below a group that lets rays through nothing takes them: the verdict only narrows downwards.
    if (!allowed) return;
    const bool mayHit = target != nullptr;
    // A leaf without a target can change nothing, so its layout is skipped.
    if (!mayHit && entity.children().empty()) return;
    const Frame frame = inParent ? FrameInParent(entity, given) : given;
    // Later hits overwrite earlier ones. Children are walked even when the point misses this rect,
    // since a child may reach outside its parent.
    if (mayHit && frame.ScreenRect().Contains(screen)) hit = target;
    for (const Entity* child : entity.children()) {
        if (child->activeInHierarchy()) RaycastTree(*child, frame, true, allowed, screen, hit);
    }
}

// Two answers are kept so that the pointer and one touch elsewhere do not push each other out each
// frame. An unused slot has stamp 0 and matches nothing.
Graphic* UISystem::RaycastAgainIfChanged(Vector2 screen) const {
    const RaycastAnswer now{.point = screen,
                            .layoutStamp = LayoutStamp(),
                            .screenWidth = screen_.width,
                            .screenHeight = screen_.height};
    for (const RaycastAnswer& answer : answers_) {
        const bool same = answer.layoutStamp == now.layoutStamp && answer.point == now.point &&
                          answer.screenWidth == now.screenWidth && answer.screenHeight == now.screenHeight;
        if (same) return answer.hit;
    }
    // The newer answer stays; this one takes the older one's place.
    answers_[1] = answers_[0];
    answers_[0] = now;
    answers_[0].hit = Raycast(screen);
    return answers_[0].hit;
}

// Asks about the touch's present position, unlike the overload without a finger, which returns
// what the last update or event noted.
bool UISystem::IsPointerOverGameObject(int fingerId) const {
    const Input& input = input_;
    for (int i = 0; i < input.touches(); ++i) {
        if (input.touch(i).fingerId == fingerId)
            return RaycastAgainIfChanged(input.touch(i).position) != nullptr;
    }
    return false;
}

// ---- Pointer and clicks

Button* UISystem::ButtonOf(const Graphic* hit) {
    if (!hit) return nullptr;
    // Climbs from the graphic to the root, so a label inside a button presses that button. A
    // disabled button is passed over and the search goes on above it.
    for (const Entity* e = &hit->entity(); e; e = e->parent()) {
        for (const auto& component : e->components()) {
            if (!component->IsKind(WidgetKind::kButton)) continue;
            auto* button = static_cast<Button*>(component.get());
            if (button->IsActiveAndEnabled()) return button;
        }
    }
    return nullptr;
}

// A press and a release in this update land on what the pointer is over: a press only notes the
// pressed and selected buttons, which no raycast looks at, so one raycast serves all three.
void UISystem::Update() {
    pointer_ = input_.pointer();
    const Graphic* hit = RaycastAgainIfChanged(pointer_);
    pointerOver_ = hit != nullptr;
    if (input_.buttonDown(0)) PressAt(pointer_, hit);
    if (input_.buttonUp(0)) ReleaseAt(pointer_, hit);
    UpdateFocus();
}

Button* UISystem::focusedButton() const {
    return focusShown_ ? focused_.Get() : nullptr;
}

void UISystem::UpdateFocus() {
    if (input_.buttonDown(0) || input_.touches() > 0) focusShown_ = false;
    focusPressed_ = false;
    KeepFocusPressable();
    if (input_.keyDown(KeyCode::Tab)) FocusNext();
    // With no focus shown the game's map cursor may have the arrows, Return and Space.
    if (arrowsToGame_ && !focusShown_) return;
    if (input_.keyDown(KeyCode::Up)) MoveFocus({0, 1});
    if (input_.keyDown(KeyCode::Down)) MoveFocus({0, -1});
    if (input_.keyDown(KeyCode::Left)) MoveFocus({-1, 0});
    if (input_.keyDown(KeyCode::Right)) MoveFocus({1, 0});
    if (!input_.keyDown(KeyCode::Return) && !input_.keyDown(KeyCode::Space)) return;
    Button* focused = focusedButton();
    if (!focused) return;
    // Only a button the pointer could press now: not one a panel has come over since.
    for (const Focusable& candidate : FocusableButtons()) {
        if (candidate.button == focused) {
            focusPressed_ = true;
            Click(*focused);
            return;
        }
    }
}

// Every button that is active, interactable and on top at its own centre on the screen (a
// raycast there finds it), once each, in reading order: top to bottom in rows of 8 pixels, then left to
// right. Worked out only when a focus key is pressed.
std::vector<UISystem::Focusable> UISystem::FocusableButtons() const {
    std::vector<Focusable> found;
    for (const Graphic* graphic : DrawList()) {
        Button* button = ButtonOf(graphic);
        if (!button || !button->IsInteractable()) continue;
        if (std::any_of(found.begin(), found.end(), [&](const Focusable& f) { return f.button == button; }))
            continue;
        const std::optional<Vector2> centre = PressableCentre(*button);
        if (centre) found.push_back({button, *centre});
    }
    std::stable_sort(found.begin(), found.end(), [](const Focusable& a, const Focusable& b) {
        const float rowA = std::floor(-a.centre.y / 8);
        const float rowB = std::floor(-b.centre.y / 8);
        return rowA != rowB ? rowA < rowB : a.centre.x < b.centre.x;
    });
    return found;
}

// The centre of a button the pointer could press there now: on the screen (a menu slid out of
// view keeps its buttons) and on top at its centre.
std::optional<Vector2> UISystem::PressableCentre(Button& button) const {
    if (!button.IsInteractable() || !button.entity().activeInHierarchy()) return std::nullopt;
    const Rect rect = ScreenRectOf(button.entity());
    const Vector2 centre{rect.x + rect.width / 2, rect.y + rect.height / 2};
    if (centre.x < 0 || centre.y < 0 || centre.x > static_cast<float>(screen_.width) ||
        centre.y > static_cast<float>(screen_.height))
        return std::nullopt;
    if (ButtonOf(Raycast(centre)) != &button) return std::nullopt;
    return centre;
}

// A focused button that a panel has come over, or that went away with its panel (the gear under
// the settings screen it opened, a panel's close button), hands the focus on to the screen's main
// button, or over a level's map in play back to the map: the frame never stays on what cannot be
// pressed.
void UISystem::KeepFocusPressable() {
    Button* focused = focusedButton();
    if (!focused || PressableCentre(*focused)) return;
    if (arrowsToGame_) {
        focusShown_ = false;  // over a map in play the keys go back to the map (a turret chosen: place it)
        return;
    }
    PlaceFocus(FirstFocus(FocusableButtons()));
}

// The focus put on a button other than by Tab: a round of Tab starts there.
void UISystem::PlaceFocus(Button* button) {
    focused_ = button;
    tabRoundStart_ = button;
}

// Where the focus appears: the largest button (the screen's main action: play, resume, build),
// the first in reading order of equal ones.
Button* UISystem::FirstFocus(const std::vector<Focusable>& buttons) const {
    Button* first = nullptr;
    float largest = -1;
    for (const Focusable& candidate : buttons) {
        const Rect rect = ScreenRectOf(candidate.button->entity());
        if (rect.width * rect.height > largest + 0.5f) {
            largest = rect.width * rect.height;
            first = candidate.button;
        }
    }
    return first;
}

void UISystem::FocusNext() {
    const std::vector<Focusable> buttons = FocusableButtons();
    if (buttons.empty()) return;
    const auto current = std::find_if(buttons.begin(), buttons.end(),
                                      [&](const Focusable& f) { return f.button == focused_.Get(); });
    if (!focusShown_ || current == buttons.end()) {
        PlaceFocus(FirstFocus(buttons));
        focusShown_ = true;
        return;
    }
    // On in reading order, round from the last to the first; over a map, once round every button
    // from where the focus was put, back to the map.
    if (std::none_of(buttons.begin(), buttons.end(),
                     [&](const Focusable& f) { return f.button == tabRoundStart_.Get(); }))
        tabRoundStart_ = current->button;  // the round's start went away: it starts here
    Button* const next = current + 1 == buttons.end() ? buttons.front().button : (current + 1)->button;
    if (arrowsToGame_ && next == tabRoundStart_.Get()) {
        focusShown_ = false;
        return;
    }
    focused_ = next;
}

// To the nearest button whose centre lies that way, counting sideways distance twice; a focus not
// shown yet (or on a button gone) appears first.
void UISystem::MoveFocus(Vector2 direction) {
    const std::vector<Focusable> buttons = FocusableButtons();
    if (buttons.empty()) return;
    const auto current = std::find_if(buttons.begin(), buttons.end(),
                                      [&](const Focusable& f) { return f.button == focused_.Get(); });
    if (!focusShown_ || current == buttons.end()) {
        PlaceFocus(FirstFocus(buttons));
        focusShown_ = true;
        return;
    }
    // A button within 45 degrees of the way pressed goes before one off to the side (a back button
    // in a corner just above is not "right" of the page arrow beside it).
    const Focusable* best = nullptr;
    bool bestInCone = false;
    float bestScore = 0;
    for (const Focusable& candidate : buttons) {
        const Vector2 offset{candidate.centre.x - current->centre.x, candidate.centre.y - current->centre.y};
        const float along = offset.x * direction.x + offset.y * direction.y;
        if (along <= 1) continue;
        const float sideways = std::fabs(offset.x * direction.y - offset.y * direction.x);
        const bool inCone = sideways <= along;
        const float score = along + 2 * sideways;
        if (!best || (inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
            best = &candidate;
            bestInCone = inCone;
            bestScore = score;
        }
    }
    if (best) PlaceFocus(best->button);
}

void UISystem::PressAt(Vector2 screen, const Graphic* hit) {
    pointer_ = screen;
    pointerOver_ = hit != nullptr;
    Button* button = ButtonOf(hit);
    // Noted even when the button is not interactable; ReleaseAt asks about that again at the
    // release.
    pressed_ = button;
    selected_ = button && button->IsInteractable() ? &button->entity() : nullptr;
}

void UISystem::ReleaseAt(Vector2 screen, const Graphic* hit) {
    pointer_ = screen;
    pointerOver_ = hit != nullptr;
    Button* pressed = pressed_.Get();
    // Cleared before the click runs, so a click handler sees no pressed button, and a release
    // elsewhere also ends the press.
    pressed_ = nullptr;
    // Sliding off the button and releasing there is no click; coming back to it before the release
    // is one.
    if (!pressed || ButtonOf(hit) != pressed || !pressed->IsInteractable()) return;
    selected_ = &pressed->entity();
    pressed->InvokeOnClick();
}

Entity* UISystem::currentSelectedGameObject() const {
    return selected_.Get();
}

// Takes the entity as given, without asking whether it is interactable, and leaves a press in
// progress alone.
void UISystem::SetSelectedGameObject(Entity* entity) {
    selected_ = entity;
}

Button* UISystem::pressedButton() const {
    return pressed_.Get();
}

int UISystem::AddClickListener(std::function<void(Button&)> listener) {
    return static_cast<int>(clickListeners_.Add(std::move(listener)));
}

void UISystem::RemoveClickListener(int id) {
    clickListeners_.Remove(static_cast<ObserverId>(id));
}

void UISystem::NotifyClick(Button& button) {
    // A listener may add or remove listeners; those added hear the next click.
    clickListeners_.Notify(button);
}

// Skips the raycast, so a button covered by another graphic can still be clicked this way. A
// refused click leaves the selection as it was.
bool UISystem::Click(Button& button) {
    if (!button.IsActiveAndEnabled()) {
        Debug::Logf(LogLevel::Warning, "Click ignored: button '{}' is inactive", button.entity().Path());
        return false;
    }
    if (!button.IsInteractable()) {
        Debug::Logf(LogLevel::Warning, "Click ignored: button '{}' is not interactable",
                    button.entity().Path());
        return false;
    }
    selected_ = &button.entity();
    button.InvokeOnClick();
    return true;
}

}  // namespace td
