/*
 * Checks where rect transforms, scaled canvases and images end up on screen, against rects worked
 * out by hand. Coordinates start at the bottom left with y going up. Most tests build a small tree
 * under a canvas, change the screen size, a scale or a position, and ask for the screen rect
 * again, so a result kept from before the change would fail. Text anchors and image fitting are
 * checked directly, without going through the layout.
 */
#include "platform/widgets/Text.h"
#include "platform/widgets/WidgetTest.h"

namespace td::test {
namespace {

// Compares within a thousandth of a pixel, since scaling leaves rounding errors. The text in what
// tells which row of a table failed.
void ExpectRect(Rect actual, Rect expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
    EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

// One widget directly under the canvas, with the screen rect it must have at two sizes. Scale is
// applied about the pivot after the size is known.
struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, position;
    Vector3 scale;
    Rect at1280x720;   // reference resolution: one pixel per canvas unit
    Rect at2560x1440;  // twice the reference: everything doubles
};

// For "bottom-right, pivot right" the anchor is (1280, 0) and the position moves the pivot to
// (1270, 10). The pivot is the right edge, so x is 1270 - 100 = 1170. For "stretched with margins"
// the anchors span 1280 x 720 and sizeDelta is added to that span, giving 1240 x 700 centred on
// (640, 360), hence the corner (20, 10).
const LayoutCase kLayoutCases[] = {
    {"centred point",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {100, 100},
     {0, 0},
     {1, 1, 1},
     {590, 310, 100, 100},
     {1180, 620, 200, 200}},
    {"top-left corner",
     {0, 1},
     {0, 1},
     {0, 1},
     {200, 50},
     {10, -20},
     {1, 1, 1},
     {10, 650, 200, 50},
     {20, 1300, 400, 100}},
    {"bottom-right, pivot right",
     {1, 0},
     {1, 0},
     {1, 0},
     {100, 40},
     {-10, 10},
     {1, 1, 1},
     {1170, 10, 100, 40},
     {2340, 20, 200, 80}},
    {"stretched with margins",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {-40, -20},
     {0, 0},
     {1, 1, 1},
     {20, 10, 1240, 700},
     {40, 20, 2480, 1400}},
    {"bottom bar",
     {0, 0},
     {1, 0},
     {0.5f, 0},
     {0, 80},
     {0, 30},
     {1, 1, 1},
     {0, 30, 1280, 80},
     {0, 60, 2560, 160}},
    {"scaled about its pivot",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {100, 100},
     {0, 0},
     {2, 0.5f, 1},
     {540, 335, 200, 50},
     {1080, 670, 400, 100}},
    {"scaled about a corner pivot",
     {0, 0},
     {0, 0},
     {0, 0},
     {100, 100},
     {50, 50},
     {2, 2, 1},
     {50, 50, 200, 200},
     {100, 100, 400, 400}},
};

class LayoutTest : public WidgetTest {};

TEST_F(LayoutTest, AnchorsPivotsSizesAndScaleAtTwoScreenSizes) {
    Canvas& canvas = MakeCanvas("Canvas");
    for (const LayoutCase& c : kLayoutCases) {
        RectTransform& rect =
            MakeRect(canvas.entity(), c.name, c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.position);
        rect.entity().SetLocalScale(c.scale);
        // Set on every pass, because the previous case left the screen at the larger size.
        engine().SetScreenSize(1280, 720);
        ExpectRect(ui().ScreenRect(rect), c.at1280x720, std::string(c.name) + " at 1280x720");
        engine().SetScreenSize(2560, 1440);
        ExpectRect(ui().ScreenRect(rect), c.at2560x1440, std::string(c.name) + " at 2560x1440");
    }
}

TEST_F(LayoutTest, NestedRectsLayOutInTheirParentsRectAndScale) {
    Canvas& canvas = MakeCanvas("Canvas");
    // The pivot lands at (640 + 100, 360 + 50) = (740, 410), and half of 400 x 300 is taken off to
    // reach the corner (540, 260).
    RectTransform& panel =
        MakeRect(canvas.entity(), "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 300}, {100, 50});
    RectTransform& close = MakeRect(panel.entity(), "Close", {1, 1}, {1, 1}, {1, 1}, {50, 50}, {-5, -5});
    // The anchors span the panel's full width and its lower half, 400 x 150. A sizeDelta of -20
    // then narrows the width to 380.
    RectTransform& body = MakeRect(panel.entity(), "Body", {0, 0}, {1, 0.5f}, {0.5f, 0.5f}, {-20, 0});
    ExpectRect(ui().ScreenRect(panel), {540, 260, 400, 300}, "panel");
    ExpectRect(ui().ScreenRect(close), {885, 505, 50, 50}, "close button in the panel's top-right corner");
    ExpectRect(ui().ScreenRect(body), {550, 260, 380, 150}, "body: the lower half, inset 10 each side");

    // The panel shrinks about its own pivot, which stays at (740, 410). Offsets inside it shrink
    // too: Close's margin of 5 becomes 2.5, so its right edge is 840 - 2.5 = 837.5 and its left
    // edge 812.5.
    panel.entity().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(ui().ScreenRect(panel), {640, 335, 200, 150}, "half-size panel");
    ExpectRect(ui().ScreenRect(close), {812.5f, 457.5f, 25, 25}, "children shrink with the panel");
    EXPECT_EQ(ui().ScreenScaleOf(close.entity()), Vector2(0.5f, 0.5f));

    // A move of 100 units down inside the half-size panel is 50 pixels on screen, from 457.5 to
    // 407.5.
    close.SetAnchoredPosition({-5, -105});
    ExpectRect(ui().ScreenRect(close), {812.5f, 407.5f, 25, 25},
               "moving the local position slides the widget");
}

// The factor blends the width and height ratios by powers, not by a plain average. At 1920 x 720
// the ratios are 1.5 and 1, so a match of 0.5 gives the square root of 1.5, about 1.225, where an
// average would give 1.25. At 640 x 1440 the ratios 0.5 and 2 cancel out to 1.
TEST_F(LayoutTest, CanvasScalingMatchesWidthHeightOrABlend) {
    Canvas& canvas = MakeCanvas("Canvas");
    RectTransform& box =
        MakeRect(canvas.entity(), "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100});
    struct Case {
        int width, height;
        float match;
        float factor;
    };
    const Case cases[] = {
        {1280, 720, 0, 1},      {1920, 720, 0, 1.5f}, {1920, 720, 1, 1}, {1920, 720, 0.5f, std::sqrt(1.5f)},
        {640, 1440, 0.5f, 1},  // half as wide, twice as tall
        {640, 360, 0.3f, 0.5f},
    };
    for (const Case& c : cases) {
        engine().SetScreenSize(c.width, c.height);
        canvas.matchWidthOrHeight = c.match;
        const std::string what =
            std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match);
        EXPECT_NEAR(canvas.scaleFactor(), c.factor, 1e-5f) << what;
        // The box is 100 units wide and centred, so its size on screen shows the factor directly.
        const float side = 100 * c.factor;
        ExpectRect(ui().ScreenRect(box),
                   {static_cast<float>(c.width) / 2 - side / 2, static_cast<float>(c.height) / 2 - side / 2,
                    side, side},
                   what);
    }
}

// The points are fractions of the rect with y going up, as for anchors and pivots, so the upper
// anchors have y = 1.
TEST_F(LayoutTest, TextAnchorsPlaceTheBlockInItsRect) {
    EXPECT_EQ(TextAnchorPoint(TextAnchor::UpperLeft), Vector2(0, 1));
    EXPECT_EQ(TextAnchorPoint(TextAnchor::MiddleCenter), Vector2(0.5f, 0.5f));
    EXPECT_EQ(TextAnchorPoint(TextAnchor::LowerRight), Vector2(1, 0));
    EXPECT_EQ(TextAnchorPoint(TextAnchor::UpperRight), Vector2(1, 1));
}

TEST_F(LayoutTest, FilledAndAspectPreservingImagesCoverPartOfTheirRect) {
    Canvas& canvas = MakeCanvas("Canvas");
    Image& bar = MakeImage(canvas.entity(), "Bar", {0, 0, 400, 40});
    bar.sprite = SpriteRef::Load("Sprites/UI/button_normal");  // 256 x 112
    bar.type = ImageType::Filled;
    bar.fillAmount = 0.25f;
    ExpectRect(bar.DrawnRect({0, 0, 400, 40}), {0, 0, 100, 40}, "a quarter filled from the left");
    bar.fillAmount = 3;
    // A fill of 3 counts as 1; unclamped, the bar would be 1200 wide.
    ExpectRect(bar.DrawnRect({0, 0, 400, 40}), {0, 0, 400, 40}, "fill is clamped");

    bar.type = ImageType::Simple;
    bar.preserveAspect = true;
    // The smaller of the two ratios wins. Here 512 / 256 = 2 gives a height of 224 and leaves (512
    // - 224) / 2 = 144 below. In the next check the height allows a ratio of just 1, which leaves
    // (1000 - 256) / 2 = 372 at the side.
    ExpectRect(bar.DrawnRect({0, 0, 512, 512}), {0, 144, 512, 224}, "fitted to the width, centred");
    ExpectRect(bar.DrawnRect({0, 0, 1000, 112}), {372, 0, 256, 112}, "fitted to the height, centred");
}

}  // namespace
}  // namespace td::test
