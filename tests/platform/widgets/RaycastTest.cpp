/*
 * Checks which graphic a point on the screen hits when widgets and canvases overlap. The fixture's
 * small scene serves for cases worked out by hand: drawing order, edges, and the switches that let
 * a pointer through. A larger tree is then compared point by point with a slow reference search,
 * while its settings are changed one after another. The last test asks the same question through
 * the mouse and a finger.
 */
#include "platform/widgets/CanvasGroup.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/WidgetTest.h"

#include <functional>

namespace td::test {
namespace {

// Two overlapping canvases: the HUD is created first but sorts above the menu.
class RaycastTest : public WidgetTest {
  protected:
    // Child rects are given relative to their parent, so First and Second start from the panel's
    // corner at (100, 100). First, Second and Coins overlap in pairs, which leaves places where
    // just the order can decide.
    void SetUp() override {
        WidgetTest::SetUp();
        hud_ = &MakeCanvas("Hud", 5);
        menu_ = &MakeCanvas("Menu", 0);
        panel_ = &MakeImage(menu_->entity(), "Panel", {100, 100, 600, 400});
        first_ = &MakeImage(panel_->entity(), "First", {0, 0, 200, 200});      // screen 100..300
        second_ = &MakeImage(panel_->entity(), "Second", {100, 0, 200, 200});  // screen 200..400
        coins_ = &MakeImage(hud_->entity(), "Coins", {250, 150, 100, 100});    // screen 250..350
    }
    // Returns null when nothing takes the ray at that point.
    const Graphic* HitAt(float x, float y) { return ui().Raycast({x, y}); }

    Canvas* menu_ = nullptr;
    Canvas* hud_ = nullptr;
    Image* panel_ = nullptr;
    Image* first_ = nullptr;
    Image* second_ = nullptr;
    Image* coins_ = nullptr;
};

TEST_F(RaycastTest, TheLastDrawnGraphicUnderThePointWins) {
    EXPECT_EQ(HitAt(120, 120), first_) << "a child draws over its parent";
    EXPECT_EQ(HitAt(220, 120), second_) << "a later sibling draws over an earlier one";
    EXPECT_EQ(HitAt(300, 200), coins_) << "the higher sorting order wins over creation order";
    EXPECT_EQ(HitAt(650, 450), panel_);
    EXPECT_EQ(HitAt(50, 50), nullptr);
    // The point is the shared corner of Panel and First, so the hit shows both that the edge
    // counts and that the child still wins there.
    EXPECT_EQ(HitAt(100, 100), first_) << "edges belong to the rect";

    // The list runs from back to front, with the menu's three images before the HUD's one,
    // although the HUD was created first.
    const std::vector<Graphic*>& order = ui().DrawList();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], panel_);
    EXPECT_EQ(order[3], coins_);
}

TEST_F(RaycastTest, GraphicsThatDoNotTakeThePointerLetItThrough) {
    CanvasGroup* group = hud_->entity().AddComponent<CanvasGroup>();
    struct Case {
        const char* what;
        std::function<void(bool)> setBlocking;
    };
    // Five separate ways to make Coins transparent to the pointer. With any of them the ray goes
    // on to Second on the canvas below, and undoing it makes Coins the hit again.
    const Case cases[] = {
        {"raycast target", [this](bool on) { coins_->raycastTarget = on; }},
        {"enabled image", [this](bool on) { coins_->SetEnabled(on); }},
        {"active entity", [this](bool on) { coins_->entity().SetActive(on); }},
        {"enabled canvas", [this](bool on) { hud_->SetEnabled(on); }},
        {"group blocking rays", [group](bool on) { group->blocksRaycasts = on; }},
    };
    for (const Case& c : cases) {
        c.setBlocking(false);
        EXPECT_EQ(HitAt(300, 200), second_) << "without " << c.what;
        c.setBlocking(true);
        EXPECT_EQ(HitAt(300, 200), coins_) << "with " << c.what << " again";
    }
}

TEST_F(RaycastTest, TextLabelsAreHitUnlessTheyOptOut) {
    // Stretched over Coins and drawn after it, so the text is hit first until it gives up its
    // rays.
    RectTransform& label = MakeRect(coins_->entity(), "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    auto* text = label.entity().AddComponent<Text>();
    EXPECT_EQ(HitAt(300, 200), text);
    text->raycastTarget = false;
    EXPECT_EQ(HitAt(300, 200), coins_);
}

// The raycast walks the tree once, carrying layouts and canvas groups down. Every point of a grid
// over a tree with the awkward cases must hit what a plain search over the drawing order finds:
// the last drawn graphic that takes rays, whose groups (up to the top, past the canvas) all block
// them, and whose own screen rect holds the point.
TEST_F(RaycastTest, OneWalkHitsWhatASearchOverTheDrawingOrderFinds) {
    // The holder has a group but no canvas or rect, so a search for groups that stopped at the
    // canvas would miss it.
    Entity* holder = world().CreateEntity("Holder");
    auto* outerGroup = holder->AddComponent<CanvasGroup>();
    Canvas& held = *world().CreateEntity("Held", holder)->AddComponent<Canvas>();
    // Between the menu at 0 and the HUD at 5, so the new tree covers the one and is covered by the
    // other.
    held.sortingOrder = 2;
    Image& wide = MakeImage(held.entity(), "Wide", {40, 40, 500, 300});
    Entity* plain = world().CreateEntity("NoRect", &wide.entity());  // no layout of its own
    Image& inPlain = MakeImage(*plain, "InPlain", {10, 10, 120, 120});
    auto* plainGroup = plain->AddComponent<CanvasGroup>();  // on an entity without a graphic
    Image& scaled = MakeImage(wide.entity(), "Scaled", {200, 50, 100, 100});
    // Uneven scale, so that mixing up the two axes, or failing to pass the scale on to the child,
    // changes the hits.
    scaled.entity().SetLocalScale({1.5f, 0.5f, 1});
    MakeImage(scaled.entity(), "UnderScaled", {50, 50, 80, 80});
    // A canvas inside another canvas's tree. Its rect is Wide's 500 x 300 less 100 on each axis,
    // which leaves a margin of 50 on every side.
    Canvas& nested = *MakeRect(wide.entity(), "Nested", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -100})
                          .entity()
                          .AddComponent<Canvas>();
    Image& inNested = MakeImage(nested.entity(), "InNested", {0, 0, 60, 60});
    auto* innerGroup = inNested.entity().AddComponent<CanvasGroup>();
    MakeImage(inNested.entity(), "UnderGroup", {20, 20, 40, 40});
    auto* menuGroup = panel_->entity().AddComponent<CanvasGroup>();

    // The reference answer: it goes through the drawing order from the front and works out groups
    // and screen rect afresh for each graphic. It is slow but carries nothing down the tree, so it
    // cannot share a mistake in how the single walk does that.
    auto searched = [this](Vector2 point) -> const Graphic* {
        const std::vector<Graphic*> order = ui().DrawList();
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const Graphic* graphic = *it;
            if (graphic->raycastTarget && CanvasGroup::AllowsRaycasts(graphic->entity()) &&
                ui().ScreenRectOf(graphic->entity()).Contains(point))
                return graphic;
        }
        return nullptr;
    };
    struct Setting {
        const char* what;
        std::function<void()> apply;
    };
    // Settings are applied in order and stay in force unless a later one undoes them. Disabling
    // the outer group cancels its effect although blocksRaycasts is still false, while the inner
    // group keeps letting rays through to the end.
    const Setting settings[] = {
        {"as built", [] {}},
        {"a group above the canvas lets rays through", [&] { outerGroup->blocksRaycasts = false; }},
        {"that group disabled", [&] { outerGroup->SetEnabled(false); }},
        {"a group deep down lets rays through", [&] { innerGroup->blocksRaycasts = false; }},
        {"a group on a panel lets rays through", [&] { menuGroup->blocksRaycasts = false; }},
        {"the panel blocks again", [&] { menuGroup->blocksRaycasts = true; }},
        {"a graphic opts out", [&] { inPlain.raycastTarget = false; }},
        {"the nested canvas is disabled (it still draws as part of its parent)",
         [&] { nested.SetEnabled(false); }},
        {"a group on an entity without a graphic lets rays through",
         [&] { plainGroup->blocksRaycasts = false; }},
        {"a widget that takes no rays still lays out what it holds", [&] { wide.raycastTarget = false; }},
        {"a widget moves",
         [&] {
             wide.entity().SetLocalPosition({-60, 120, 0});
         }},
        {"the holding canvas sorts below the menu", [&] { held.sortingOrder = -1; }},
    };
    int hits = 0;
    for (const Setting& setting : settings) {
        setting.apply();
        // The grid has 81 x 57 = 4617 points for each setting. Its step of 10 puts many points
        // exactly on the edges of rects, where the two methods would be most likely to disagree.
        for (float x = 0; x <= 800; x += 10) {
            for (float y = 0; y <= 560; y += 10) {
                const Graphic* expected = searched({x, y});
                hits += expected ? 1 : 0;
                ASSERT_EQ(ui().Raycast({x, y}), expected) << setting.what << " at " << x << ", " << y;
            }
        }
    }
    // Guards against an empty comparison: if both methods found nothing everywhere, all the checks
    // above would still pass.
    EXPECT_GT(hits, 1000) << "the grid crosses the widgets";
}

TEST_F(RaycastTest, PointerOverWidgetIsNotedEachFrame) {
    PointerFrame({300, 200}, false, false);
    EXPECT_TRUE(ui().IsPointerOverGameObject());
    // Beyond the panel, which ends at (700, 500), and so over no widget.
    PointerFrame({900, 650}, false, false);
    EXPECT_FALSE(ui().IsPointerOverGameObject());

    Input& input = engine().input();
    // No PointerFrame follows the touch calls, so the answer for a finger has to reflect where it
    // is now and not where it was in the last frame.
    input.TouchDown(3, {120, 120});
    EXPECT_TRUE(ui().IsPointerOverGameObject(3));
    EXPECT_FALSE(ui().IsPointerOverGameObject(4)) << "no such finger";
    input.TouchMove(3, {20, 20});
    EXPECT_FALSE(ui().IsPointerOverGameObject(3));
}

}  // namespace
}  // namespace td::test
