// Widgets and the overlay as the SDL renderer draws them: images (plain, filled, sliced), button
// states, canvas groups, text placement, and the overlay pass on top.

#include "SdlRenderTest.h"

#include "platform/content/EntityBuilder.h"
#include "platform/core/Application.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/render/Overlay.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/CanvasGroup.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"

#include <algorithm>
#include <vector>

namespace td::test {
namespace {

// Draws small canvas scenes into the software surface and checks single pixels or the extent of
// the ink against positions and colours worked out by hand. The tests build the same white panel,
// change its components through the live entities, draw, then read the screen back. Draw() plays a
// frame before drawing, so a component changed between two draws shows in the next one. The screen
// holds only the latest drawing, so a test has to read its pixels before it draws again. Pixel
// rows count down from the top, as the panel's rect does.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// A canvas at its reference size (one pixel a unit) holding one 400x200 panel centred on the
// screen: x 440..840, y 260..460 from the top.
constexpr const char* kPanelScene = R"({"entities": [
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "Panel", "components": [
            {"type": "RectTransform", "fields": {"sizeDelta": [400, 200]}},
            {"type": "Image", "fields": {"color": "#FFFFFF"}}]}]}]})";

class WidgetRenderingTest : public SdlRenderTest {
  protected:
    // The scene has to be built before PanelImage() is used, and its entity names have to match
    // the path looked up here: both helpers dereference the result unchecked.
    Entity& BuildPanel() {
        EntityBuilder(engine().world())
            .BuildScene(Json::parse(kPanelScene), "content/Scenes/Test/Panel.json", 1);
        return *world().FindByPath("Canvas/Panel");
    }
    Image& PanelImage() { return *world().FindByPath("Canvas/Panel")->GetComponent<Image>(); }

    // The first and last columns of row `y` within [x0, x1) that are not black; -1 when none.
    std::pair<int, int> InkColumns(int y0, int y1, int x0, int x1) const {
        int first = -1;
        int last = -1;
        // A column counts as soon as one of its rows has ink, so the inner loop stops there. Both
        // ends are inclusive: ink in columns 450 to 460 gives {450, 460}.
        for (int x = x0; x < x1; ++x) {
            for (int y = y0; y < y1; ++y) {
                const Rgb p = Pixel(x, y);
                // The channels are summed so that one threshold serves white and red text. Pure
                // red gives 255 and counts, while a faint red glyph edge of 150 does not.
                if (p.r + p.g + p.b > 200) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
            }
        }
        return {first, last};
    }
};

// The probes lie 2 pixels inside two opposite corners and 4 pixels outside the left and bottom
// edges, so a rect shifted or resized by more than a few pixels fails.
TEST_F(WidgetRenderingTest, AnImageWithoutASpriteFillsItsRectWithItsColour) {
    BuildPanel();
    Draw();
    EXPECT_TRUE(Near(Pixel(442, 262), kWhite));
    EXPECT_TRUE(Near(Pixel(838, 458), kWhite));
    EXPECT_TRUE(Near(Pixel(436, 300), kBlack));
    EXPECT_TRUE(Near(Pixel(640, 464), kBlack));
}

// The button shares the panel's entity and so tints the Image there, while the group sits on the
// canvas above and fades the panel from its parent. White at half group alpha over black is 255 *
// 0.5, about 128; the disabled tint is 255 * 0.78 * 0.5, about 99.
TEST_F(WidgetRenderingTest, ButtonsTintTheirImageByStateAndCanvasGroupsFade) {
    Entity& panel = BuildPanel();
    auto* button = panel.AddComponent<Button>();
    struct Case {
        bool interactable;
        float groupAlpha;
        Rgb expected;
    };
    // Disabled: 0.78 grey at half alpha over black.
    const Case cases[] = {
        {true, 1, kWhite}, {false, 1, {99, 99, 99}}, {true, 0.5f, {128, 128, 128}}, {true, 0, kBlack}};
    auto* group = world().FindByPath("Canvas")->AddComponent<CanvasGroup>();
    for (const Case& c : cases) {
        button->interactable = c.interactable;
        group->alpha = c.groupAlpha;
        Draw();
        EXPECT_TRUE(Near(Pixel(640, 360), c.expected, 3))
            << "interactable " << c.interactable << ", alpha " << c.groupAlpha;
    }
}

TEST_F(WidgetRenderingTest, ATargetGraphicElsewhereTakesTheButtonTint) {
    Entity& panel = BuildPanel();
    Entity* holder = world().CreateEntity("Holder", world().FindByPath("Canvas"));
    auto* button = holder->AddComponent<Button>();
    button->targetGraphic = &PanelImage();
    button->interactable = false;
    Draw();
    EXPECT_TRUE(Near(Pixel(640, 360), {99, 99, 99}, 3));
    // The second draw shows that the tint does not stick to the image: the button is still
    // disabled, yet the panel is plain white again.
    button->targetGraphic = nullptr;
    Draw();
    EXPECT_TRUE(Near(Pixel(640, 360), kWhite)) << panel.name() << " is no longer the button's graphic";
}

// The 64-pixel sprite is stretched over 400 pixels, 6.25 to one, so its red half ends at 440 + 32
// * 6.25 = 640, just where a fill of 0.5 stops. Were the whole sprite squeezed into the drawn
// half, x 630 would be white.
TEST_F(WidgetRenderingTest, AFilledImageShowsTheLeftPartOfItsSprite) {
    BuildPanel();
    Image& image = PanelImage();
    image.sprite = MakeSprite(
        "halves", {64, 32},
        R"(<rect width="32" height="32" fill="#FF0000"/><rect x="32" width="32" height="32" fill="#FFFFFF"/>)");
    image.type = ImageType::Filled;
    image.fillAmount = 0.5f;
    Draw();
    EXPECT_TRUE(Near(Pixel(445, 360), kRed));
    EXPECT_TRUE(Near(Pixel(630, 360), kRed, 12)) << "the red half spans the drawn half";
    EXPECT_TRUE(Near(Pixel(650, 360), kBlack)) << "the rest is not drawn";
}

// Sliced, the left border covers x 440 to 448 and the bottom one y 452 to 460. Simple, the frame
// stretches with the sprite to 8 * 400 / 64 = 50 pixels, so x 460 turns from white to red.
TEST_F(WidgetRenderingTest, ASlicedImageKeepsItsBordersUnscaled) {
    BuildPanel();
    Image& image = PanelImage();
    // A 64-pixel sprite: a red 8-pixel frame around white.
    image.sprite = MakeSprite(
        "frame", {64, 64},
        R"(<rect width="64" height="64" fill="#FF0000"/><rect x="8" y="8" width="48" height="48" fill="#FFFFFF"/>)");
    image.type = ImageType::Sliced;
    image.sliceBorder = 8;
    Draw();
    EXPECT_TRUE(Near(Pixel(444, 360), kRed, 12)) << "left border";
    EXPECT_TRUE(Near(Pixel(460, 360), kWhite, 12)) << "inside, past the 8-pixel border";
    EXPECT_TRUE(Near(Pixel(640, 456), kRed, 12)) << "bottom border";
    image.type = ImageType::Simple;
    Draw();
    EXPECT_TRUE(Near(Pixel(460, 360), kRed, 12)) << "stretched, the border is 50 pixels wide";
}

TEST_F(WidgetRenderingTest, TextIsPlacedByItsAlignmentInItsColour) {
    Entity& panel = BuildPanel();
    // The white panel would itself count as ink, so its image is switched off and only the text is
    // left to measure.
    PanelImage().SetEnabled(false);
    auto* text = panel.AddComponent<Text>();
    text->text = "CÓMO JUGAR";
    text->fontSize = 40;
    text->color = {1, 0, 0, 1};
    struct Case {
        TextAnchor alignment;
        int edge;  // the rect's edge or centre the ink keeps to
    };
    // Glyphs have a few pixels of side bearing.
    constexpr int kBearing = 6;
    const Case cases[] = {
        {TextAnchor::MiddleLeft, 440}, {TextAnchor::MiddleRight, 840}, {TextAnchor::MiddleCenter, 640}};
    int width = 0;
    for (const Case& c : cases) {
        text->alignment = c.alignment;
        Draw();
        // The search runs 40 pixels past the rect on both sides, so that text spilling out of it
        // is measured too.
        const auto [first, last] = InkColumns(260, 460, 400, 880);
        SCOPED_TRACE(::testing::Message() << "alignment " << static_cast<int>(c.alignment));
        switch (c.alignment) {
            case TextAnchor::MiddleLeft:
                EXPECT_NEAR(first, c.edge, kBearing);
                break;
            case TextAnchor::MiddleRight:
                EXPECT_NEAR(last, c.edge, kBearing);
                break;
            default:
                EXPECT_NEAR((first + last) / 2.0, c.edge, kBearing);
                break;
        }
        width = std::max(width, last - first);
    }
    EXPECT_GT(width, 200) << "ten glyphs at 40 pixels";
    int red = 0;
    // Reads the drawing of the last case, centred text, along the middle row of the rect. Only
    // nearly pure red counts, which leaves out the blended glyph edges.
    for (int x = 440; x < 840; ++x) red += Near(Pixel(x, 360), kRed, 30) ? 1 : 0;
    EXPECT_GT(red, 10) << "the glyphs are in the text's colour";
}

TEST_F(WidgetRenderingTest, MultiLineTextStacksItsLinesInsideTheRect) {
    Entity& panel = BuildPanel();
    PanelImage().SetEnabled(false);
    auto* text = panel.AddComponent<Text>();
    text->fontSize = 30;
    text->color = Color::White();
    // Anchored at the top, the first line stays put and the lowest inked row moves down by the
    // full height of the added lines. Centred text would move it by only half of that.
    text->alignment = TextAnchor::UpperCenter;
    text->text = "ONE";
    Draw();
    int oneLineBottom = 0;
    for (int y = 260; y < 460; ++y) {
        if (InkColumns(y, y + 1, 440, 840).first >= 0) oneLineBottom = y;
    }
    text->text = "ONE\nTWO\nTHREE";
    Draw();
    int threeLinesBottom = 0;
    for (int y = 260; y < 460; ++y) {
        if (InkColumns(y, y + 1, 440, 840).first >= 0) threeLinesBottom = y;
    }
    // The bottom stays 0 when no row has ink, so this also catches text that was not drawn at all.
    EXPECT_GT(oneLineBottom, 260);
    EXPECT_NEAR(threeLinesBottom - oneLineBottom, 2 * 35, 12) << "two more lines of about 35 pixels";
}

TEST_F(WidgetRenderingTest, AtALargerTextSizeALabelWrapsAtWordGapsWhenItsRectHasTheHeight) {
    Entity& panel = BuildPanel();
    PanelImage().SetEnabled(false);
    auto* text = panel.AddComponent<Text>();
    text->fontSize = 40;
    text->color = Color::White();
    text->alignment = TextAnchor::MiddleCenter;
    text->text = "HOW TO PLAY NOW";  // about 340 pixels wide at 40: one line in the 400-pixel rect
    const PlayerSettings before = Application::Settings();
    // Draws the label at a text size in percent and returns the first and last row of each run of
    // inked rows, one run for each line of capitals.
    const auto bandsAt = [&](int textSize) {
        PlayerSettings settings = before;
        settings.textSize = textSize;
        Application::UseSettings(settings);
        Draw();
        std::vector<std::pair<int, int>> bands;
        for (int y = 250; y < 470; ++y) {
            if (InkColumns(y, y + 1, 400, 880).first < 0) continue;
            // A blank row ends a band: after one ending at row 300, ink at 301 extends it, while
            // ink at 302 with 301 blank starts a new one.
            if (bands.empty() || y > bands.back().second + 1) bands.emplace_back(y, y);
            bands.back().second = y;
        }
        return bands;
    };
    const auto oneLine = bandsAt(100);
    const auto wrapped = bandsAt(150);
    // Measures what the last draw left on the screen, so it has to follow the 150 percent run.
    const auto [first, last] = InkColumns(250, 470, 400, 880);
    // The settings are shared beyond this test, so they are put back before the assertions, which
    // may leave the test early.
    Application::UseSettings(before);
    ASSERT_EQ(oneLine.size(), 1u);
    ASSERT_EQ(wrapped.size(), 2u) << "at 60 pixels the line is wider than the rect: it breaks at a gap";
    const int grown = wrapped[0].second - wrapped[0].first;
    // The size grows from 40 to 60 pixels, 1.5 times; asking for 1.4 leaves room for rounding to
    // whole rows.
    EXPECT_GE(grown, (oneLine[0].second - oneLine[0].first) * 14 / 10) << "the capitals grow by half";
    EXPECT_GE(first, 440 - 2) << "the lines keep inside the rect";
    EXPECT_LE(last, 840 + 2);
    EXPECT_GE(wrapped.front().first, 260);
    EXPECT_LE(wrapped.back().second, 460);
}

TEST_F(WidgetRenderingTest, TheOverlayDrawsOverEverythingWithItsOpacity) {
    BuildPanel();
    // The frame is played first and the renderer called directly below, because Draw() would play
    // another frame between the overlay calls and the drawing.
    Frames(1);
    Overlay& overlay = engine().overlay();
    overlay.DrawRect({0, 0, kWidth / 2.0f, static_cast<float>(kHeight)}, {1, 0, 0, 0.5f});
    overlay.SetColor({1, 1, 1, 0.25f});
    overlay.DrawTexture({kWidth / 2.0f, 0, kWidth / 2.0f, static_cast<float>(kHeight)},
                        MakeSprite("blue", {16, 16}, R"(<rect width="16" height="16" fill="#0000FF"/>)"));
    renderer().Draw(engine());
    EXPECT_TRUE(Near(Pixel(500, 360), {255, 128, 128}, 3)) << "half red over the white panel";
    EXPECT_TRUE(Near(Pixel(100, 100), {128, 0, 0}, 3)) << "half red over the background";
    // The colour set before DrawTexture scales the texture's alpha to a quarter: over white, red
    // and green keep 255 * 0.75 = 191 and blue stays 255; over black, blue alone reaches 64.
    EXPECT_TRUE(Near(Pixel(700, 360), {191, 191, 255}, 3)) << "a quarter of the blue texture over the panel";
    EXPECT_TRUE(Near(Pixel(1200, 100), {0, 0, 64}, 3));
}

}  // namespace
}  // namespace td::test
