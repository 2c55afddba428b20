#include "platform/widgets/CanvasGroup.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/WidgetTest.h"

#include <functional>

namespace td::test {
namespace {

// Two overlapping canvases: the HUD is created first but sorts above the menu.
class RaycastTest : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        hud_ = &MakeCanvas("Hud", 5);
        menu_ = &MakeCanvas("Menu", 0);
        panel_ = &MakeImage(menu_->entity(), "Panel", {100, 100, 600, 400});
        first_ = &MakeImage(panel_->entity(), "First", {0, 0, 200, 200});      // screen 100..300
        second_ = &MakeImage(panel_->entity(), "Second", {100, 0, 200, 200});  // screen 200..400
        coins_ = &MakeImage(hud_->entity(), "Coins", {250, 150, 100, 100});    // screen 250..350
    }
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
    EXPECT_EQ(HitAt(100, 100), first_) << "edges belong to the rect";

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
    RectTransform& label = MakeRect(coins_->entity(), "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    auto* text = label.entity().AddComponent<Text>();
    EXPECT_EQ(HitAt(300, 200), text);
    text->raycastTarget = false;
    EXPECT_EQ(HitAt(300, 200), coins_);
}

TEST_F(RaycastTest, PointerOverWidgetIsNotedEachFrame) {
    PointerFrame({300, 200}, false, false);
    EXPECT_TRUE(ui().IsPointerOverGameObject());
    PointerFrame({900, 650}, false, false);
    EXPECT_FALSE(ui().IsPointerOverGameObject());

    Input& input = engine().input();
    input.TouchDown(3, {120, 120});
    EXPECT_TRUE(ui().IsPointerOverGameObject(3));
    EXPECT_FALSE(ui().IsPointerOverGameObject(4)) << "no such finger";
    input.TouchMove(3, {20, 20});
    EXPECT_FALSE(ui().IsPointerOverGameObject(3));
}

}  // namespace
}  // namespace td::test
