// The world as the SDL renderer draws it through the main camera: placement, rotation, flips,
// order, tint, lines and tile maps.

#include "SdlRenderTest.h"

#include "platform/content/EntityBuilder.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"

#include <gmock/gmock.h>

namespace td::test {
namespace {

// Black also stands for the empty background: the probes beside a sprite, a line or a tile expect
// it.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};

// The base SetUp runs before the camera is added. With the camera left as it is, 3 units above and
// below the centre fill the 720 rows, so a unit is 120 pixels and the world's origin lies at (640,
// 360); the probes below are worked out from that.
class WorldRenderingTest : public SdlRenderTest {
  protected:
    void SetUp() override {
        SdlRenderTest::SetUp();
        AddCamera();
    }

    // A 64-pixel square at 64 pixels a unit: one world unit, 120 screen pixels.
    SpriteRenderer& AddSprite(const SpriteRef& sprite, Vector2 position, float rotation = 0) {
        Entity* entity = world().CreateEntity("Sprite");
        entity->SetLocalPosition(position);
        entity->SetLocalRotation(rotation);
        auto* renderer = entity->AddComponent<SpriteRenderer>();
        renderer->sprite = sprite;
        renderer->pixelsPerUnit = 64;
        return *renderer;
    }
    SpriteRef Square(const std::string& name, const char* fill) {
        return MakeSprite(name, {64, 64},
                          std::string("<rect width=\"64\" height=\"64\" fill=\"") + fill + "\"/>");
    }
    // Red in the top half (the way a sprite points), white below.
    SpriteRef RedTop() {
        return MakeSprite(
            "red_top", {64, 64},
            R"(<rect width="64" height="32" fill="#FF0000"/><rect y="32" width="64" height="32" fill="#FFFFFF"/>)");
    }
    // The halves differ along x, so a mirrored sprite can be told from an unmirrored one.
    SpriteRef RedLeft() {
        return MakeSprite(
            "red_left", {64, 64},
            R"(<rect width="32" height="64" fill="#FF0000"/><rect x="32" width="32" height="64" fill="#FFFFFF"/>)");
    }
};

TEST_F(WorldRenderingTest, SpritesSitAtTheirWorldPointThroughTheMainCamera) {
    struct Case {
        Vector2 camera;
        float orthographicSize;
        Vector2 sprite;
        int x, y;  // the sprite's centre on screen
        int half;  // half its size in pixels
    };
    // A unit is 720 / (2 * orthographicSize) pixels, and the camera's position is taken off first.
    // In the third case the sprite is (1, 2) units from the camera, so it lands on 640 + 120 = 760
    // and 360 - 240 = 120. In the fourth a unit is 60 pixels, which gives 640 - 240 = 400, 360 +
    // 120 = 480 and a half size of 30.
    const Case cases[] = {
        {{0, 0}, 3, {0, 0}, 640, 360, 60},
        {{0, 0}, 3, {2, 1}, 880, 240, 60},
        {{1, -1}, 3, {2, 1}, 760, 120, 60},
        {{0, 0}, 6, {-4, -2}, 400, 480, 30},
    };
    SpriteRenderer& sprite = AddSprite(Square("red", "#FF0000"), {});
    Camera& camera = *engine().cameras().main();
    for (const Case& c : cases) {
        camera.entity().SetLocalPosition({c.camera.x, c.camera.y, -10});
        camera.orthographicSize = c.orthographicSize;
        sprite.entity().SetLocalPosition(c.sprite);
        Draw();
        SCOPED_TRACE(::testing::Message() << "sprite at " << c.sprite.x << "," << c.sprite.y);
        EXPECT_TRUE(Near(Pixel(c.x, c.y), kRed));
        // The probes keep 3 pixels away from the edge, inside and outside, so a blended edge pixel
        // can't decide the result. Together they pin down both the place and the size.
        EXPECT_TRUE(Near(Pixel(c.x - c.half + 3, c.y - c.half + 3), kRed));
        EXPECT_TRUE(Near(Pixel(c.x + c.half + 3, c.y), kBlack));
        EXPECT_TRUE(Near(Pixel(c.x, c.y - c.half - 3), kBlack));
    }
}

TEST_F(WorldRenderingTest, RotationTurnsCounterClockwiseAboutTheCentre) {
    struct Case {
        float degrees;
        int redX, redY;  // offset from the centre where the top half lands
    };
    // Screen y grows downwards, so -30 is above the centre, in the middle of the 60-pixel red
    // half. A counter-clockwise quarter turn carries that point to the left, to (-30, 0).
    const Case cases[] = {{0, 0, -30}, {90, -30, 0}, {-90, 30, 0}, {180, 0, 30}};
    SpriteRenderer& sprite = AddSprite(RedTop(), {});
    for (const Case& c : cases) {
        sprite.entity().SetLocalRotation(c.degrees);
        Draw();
        SCOPED_TRACE(::testing::Message() << c.degrees << " degrees");
        EXPECT_TRUE(Near(Pixel(640 + c.redX, 360 + c.redY), kRed));
        // The point opposite must be white, so a sprite that is red all over doesn't pass.
        EXPECT_TRUE(Near(Pixel(640 - c.redX, 360 - c.redY), kWhite));
    }
}

TEST_F(WorldRenderingTest, FlipsAndNegativeScalesMirror) {
    struct Case {
        bool flipX;
        float scaleX;
        bool redOnLeft;
    };
    // A flip and a negative scale each mirror once, so both together cancel out and red is on the
    // left again.
    const Case cases[] = {{false, 1, true}, {true, 1, false}, {false, -1, false}, {true, -1, true}};
    SpriteRenderer& sprite = AddSprite(RedLeft(), {});
    for (const Case& c : cases) {
        sprite.flipX = c.flipX;
        sprite.entity().SetLocalScale({c.scaleX, 1, 1});
        Draw();
        SCOPED_TRACE(::testing::Message() << "flipX " << c.flipX << ", scale " << c.scaleX);
        EXPECT_TRUE(Near(Pixel(610, 360), c.redOnLeft ? kRed : kWhite));
        EXPECT_TRUE(Near(Pixel(670, 360), c.redOnLeft ? kWhite : kRed));
    }
}

TEST_F(WorldRenderingTest, HigherSortingOrderDrawsOnTopThenLaterCreated) {
    SpriteRenderer& red = AddSprite(Square("red", "#FF0000"), {});
    SpriteRenderer& green = AddSprite(Square("green", "#00FF00"), {});
    SpriteRenderer& blue = AddSprite(Square("blue", "#0000FF"), {});
    // Red and blue share the top order and blue was created later, so blue shows first. Each step
    // below then takes away the sprite on top, so the next in order has to appear: red, then green
    // with order 1, then blue with order 0.
    red.sortingOrder = 2;
    green.sortingOrder = 1;
    blue.sortingOrder = 2;
    Draw();
    EXPECT_TRUE(Near(Pixel(640, 360), kBlue)) << "equal orders: the later one on top";
    blue.sortingOrder = 0;
    Draw();
    EXPECT_TRUE(Near(Pixel(640, 360), kRed));
    red.SetEnabled(false);
    Draw();
    EXPECT_TRUE(Near(Pixel(640, 360), kGreen)) << "a disabled renderer draws nothing";
    green.entity().SetActive(false);
    Draw();
    EXPECT_TRUE(Near(Pixel(640, 360), kBlue)) << "nor does one on an inactive entity";
}

TEST_F(WorldRenderingTest, TintMultipliesAndAlphaBlends) {
    SpriteRenderer& sprite = AddSprite(Square("white", "#FFFFFF"), {});
    struct Case {
        Color tint;
        Rgb expected;
    };
    // The sprite is white, so the drawn colour is the tint itself. At alpha 0.5 over black, 255 *
    // 0.5 gives about 128 in green and blue, and at alpha 0 the background stays as it was.
    const Case cases[] = {{{1, 0, 0, 1}, kRed}, {{0, 1, 1, 0.5f}, {0, 128, 128}}, {{1, 1, 1, 0}, kBlack}};
    for (const Case& c : cases) {
        sprite.color = c.tint;
        Draw();
        EXPECT_TRUE(Near(Pixel(640, 360), c.expected, 3)) << c.tint.r << c.tint.g << c.tint.b << c.tint.a;
    }
}

TEST_F(WorldRenderingTest, LinesHaveTheirWidthInWorldUnitsAndBlendTheirColours) {
    Entity* entity = world().CreateEntity("Beam");
    auto* line = entity->AddComponent<LineRenderer>();
    line->positions = {{-2, 0, 0}, {2, 0, 0}};
    line->startWidth = line->endWidth = 0.5f;
    line->startColor = Color::Red();
    line->endColor = {0, 0, 1, 1};
    Draw();
    // 0.5 units at 120 pixels a unit: 30 pixels either side of the centre line.
    EXPECT_TRUE(Near(Pixel(640, 360), {128, 0, 128}, 4));
    EXPECT_TRUE(Near(Pixel(640, 360 - 27), {128, 0, 128}, 4));
    EXPECT_TRUE(Near(Pixel(640, 360 + 27), {128, 0, 128}, 4));
    EXPECT_TRUE(Near(Pixel(640, 360 - 33), kBlack));
    EXPECT_TRUE(Near(Pixel(640, 360 + 33), kBlack));
    // The line starts at 640 - 2 * 120 = 400. Two pixels in, the blend has moved on by 2 / 480,
    // about 1 step in 255, well within the tolerance of 6.
    EXPECT_TRUE(Near(Pixel(402, 360), kRed, 6));
    EXPECT_TRUE(Near(Pixel(878, 360), kBlue, 6));
    // Five pixels before the start there must be nothing, so the line may not reach past its end
    // points.
    EXPECT_TRUE(Near(Pixel(395, 360), kBlack));

    // Now the line runs upwards, from y = 600 to y = 120 on screen, and widens on the way. The
    // first probe is 10 pixels from the start, where the width is about 0.12 units or 14 pixels,
    // so 10 to the side is already outside. The second is 10 pixels from the end, where the half
    // width is about 59 pixels, so 50 to the side is still inside.
    line->positions = {{0, -2, 0}, {0, 2, 0}};
    line->startWidth = 0.1f;
    line->endWidth = 1.0f;
    Draw();
    EXPECT_TRUE(Near(Pixel(640 + 10, 360 + 230), kBlack)) << "narrow at the start, below";
    EXPECT_FALSE(Near(Pixel(640 + 50, 360 - 230), kBlack)) << "wide at the end, above";
}

TEST_F(WorldRenderingTest, TileMapsFillTheirPaintedCells) {
    constexpr const char* kScene = R"({"entities": [{"name": "Grid", "position": [0, 0, 0], "components": [
        {"type": "Tilemap", "fields": {"cellSize": [1, 1, 0],
            "tiles": [{"name": "free", "sprite": "Sprites/Map/tile_free"}],
            "cells": [{"x": 0, "y": 0, "tile": "free"}, {"x": -2, "y": -1, "tile": "free"}]}},
        {"type": "TilemapRenderer", "fields": {"color": "#FF0000"}}]}]})";
    EntityBuilder(engine().world()).BuildScene(Json::parse(kScene), "content/Scenes/Test/Grid.json", 1);
    Draw();
    // The tint multiplies, so green and blue must be exactly 0, while red keeps the tile's own
    // brightness; that is why it has only a lower limit.
    const auto isRedTinted = [](Rgb pixel) { return pixel.r > 60 && pixel.g == 0 && pixel.b == 0; };
    // A cell reaches from its coordinates one unit right and up, so the centre of (0, 0) is (0.5,
    // 0.5), 60 pixels right of and above the middle. For (-2, -1) it is (-1.5, -0.5), 180 pixels
    // left and 60 down.
    EXPECT_TRUE(isRedTinted(Pixel(640 + 60, 360 - 60))) << "cell (0, 0)";
    EXPECT_TRUE(isRedTinted(Pixel(640 - 180, 360 + 60))) << "cell (-2, -1)";
    EXPECT_TRUE(Near(Pixel(640 + 180, 360 - 60), kBlack)) << "cell (1, 0) is empty";
    EXPECT_TRUE(Near(Pixel(640 - 60, 360 - 60), kBlack)) << "cell (-1, 0) is empty";
}

TEST_F(WorldRenderingTest, ASpriteWhoseFileIsMissingIsReportedOnceAndDrawsNothing) {
    LogCapture log;
    Sprite missing{"Sprites/Nowhere", "/nonexistent/nowhere.svg", {64, 64}};
    AddSprite(SpriteRef(std::make_shared<const Sprite>(missing)), {});
    // Drawing three times shows that the failure is reported for the sprite and not again in every
    // frame.
    for (int i = 0; i < 3; ++i) Draw();
    EXPECT_TRUE(Near(Pixel(640, 360), kBlack));
    int errors = 0;
    for (const LogCapture::Line& line : log.Lines()) {
        // Only errors that name this sprite are counted, so other log lines can't change the
        // result.
        if (line.level == LogLevel::Error && line.text.find("Sprites/Nowhere") != std::string::npos) ++errors;
    }
    EXPECT_EQ(errors, 1);
}

}  // namespace
}  // namespace td::test
