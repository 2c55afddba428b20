// The first frame's sprites rasterised ahead: a forecast of a scene lists the vector sprites its
// draw makes, each at the size the draw makes it; a draw that takes them draws what a draw without
// them does; a sprite drawn at another size than forecast, or never forecast, is rasterised as
// usual; the rasters are the texture cache's own, whichever thread made them.

#include "SdlRenderTest.h"

#include "platform/backend/sdl/SpriteRasters.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/SpriteRenderer.h"

#include <vector>

namespace td::test {
namespace {

using sdl::RasterRequest;
using sdl::SpriteRasters;

std::vector<Uint8> BytesOf(SDL_Surface* surface) {
    if (!surface) return {};
    const auto* pixels = static_cast<const Uint8*>(surface->pixels);
    std::vector<Uint8> bytes(pixels, pixels + static_cast<ptrdiff_t>(surface->pitch) * surface->h);
    SDL_FreeSurface(surface);
    return bytes;
}

class SpriteForecastTest : public SdlRenderTest {
  protected:
    // What a renderer that has drawn nothing yet draws of the frame as it stands.
    std::vector<Uint8> FreshDraw() {
        sdl::SdlRenderer fresh(sdlRenderer(), TD_TEST_CONTENT_DIR, 1.0f);
        fresh.Draw(engine());
        return Screen();
    }
    // Plays a frame, then draws it with a renderer that has drawn nothing yet, taking `rasters`.
    std::vector<Uint8> FirstDrawTaking(SpriteRasters& rasters) {
        sdl::SdlRenderer first(sdlRenderer(), TD_TEST_CONTENT_DIR, 1.0f);
        first.UseRasters(&rasters);
        Frames(1);
        first.Draw(engine());
        return Screen();
    }
};

TEST_F(SpriteForecastTest, TheFirstDrawOfASceneTakesEveryForecastRasterAndDrawsTheSamePixels) {
    for (const int threads : {0, 1, 3}) {
        SCOPED_TRACE(threads);
        ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/Test/Showcase"));
        SpriteRasters rasters(sdl::SdlRenderer::Forecast(engine(), 1.0f), threads);
        const std::vector<Uint8> drawn = FirstDrawTaking(rasters);
        EXPECT_GE(rasters.requested(), 4u) << "the showcase's vector sprites";
        EXPECT_EQ(rasters.taken(), rasters.requested()) << "each at the size the draw made it";
        EXPECT_EQ(FreshDraw(), drawn);
    }
}

TEST_F(SpriteForecastTest, ASpriteDrawnAtAnotherSizeThanForecastIsRasterisedForItsSize) {
    AddCamera();
    const char* const kRing =
        R"(<circle cx="32" cy="32" r="28" fill="none" stroke="#FFCC00" stroke-width="3"/>)";
    Entity* growing = world().CreateEntity("Growing");
    growing->AddComponent<SpriteRenderer>()->sprite = MakeSprite("growing", {64, 64}, kRing);
    Entity* steady = world().CreateEntity("Steady");
    steady->SetLocalPosition({-4, 0, 0});
    steady->AddComponent<SpriteRenderer>()->sprite = MakeSprite("steady", {64, 64}, kRing);
    SpriteRasters rasters(sdl::SdlRenderer::Forecast(engine(), 1.0f), 2);
    ASSERT_EQ(rasters.requested(), 2u);
    growing->SetLocalScale({4, 4, 1});  // after the forecast: drawn some 480 pixels wide, not 120
    const std::vector<Uint8> drawn = FirstDrawTaking(rasters);
    EXPECT_EQ(rasters.taken(), 1u) << "only the steady one was drawn at its forecast size";
    EXPECT_EQ(FreshDraw(), drawn) << "the grown ring rasterised for its size, not scaled up";
}

// Two files and the sizes asked for, against what was requested.
TEST(SpriteRastersTest, AreTakenOnceByTheirFileAndExactSize) {
    const std::filesystem::path sprites = std::filesystem::path(TD_TEST_CONTENT_DIR) / "Sprites" / "UI";
    const std::filesystem::path logo = sprites / "logo.svg";
    const std::filesystem::path panel = sprites / "panel.svg";
    for (const int threads : {0, 2}) {
        SCOPED_TRACE(threads);
        SpriteRasters rasters({{logo, {256, 100}}, {panel, {192, 192}}, {panel, {384, 384}}}, threads);
        struct Ask {
            std::filesystem::path file;
            Vector2Int size;
            bool made;
        };
        for (const Ask& ask : std::vector<Ask>{{panel, {96, 96}, false},  // a size never asked for
                                               {panel, {384, 384}, true},
                                               {panel, {384, 384}, false},  // taken already
                                               {sprites / "icon_play.svg", {96, 96}, false},
                                               {logo, {256, 100}, true}}) {
            SCOPED_TRACE(ask.file.filename().string() + " " + std::to_string(ask.size.x));
            const std::vector<Uint8> taken = BytesOf(rasters.Take(ask.file, ask.size));
            EXPECT_EQ(!taken.empty(), ask.made);
            if (ask.made) {
                EXPECT_EQ(taken, BytesOf(sdl::RasteriseSvg(ask.file, ask.size)));
            }
        }
        EXPECT_EQ(rasters.taken(), 2u);
        // The 192-pixel panel nobody took is freed with the rasters.
    }
}

}  // namespace
}  // namespace td::test
