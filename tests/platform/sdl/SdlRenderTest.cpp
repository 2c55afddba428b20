/*
 * Draws frames of an engine into a surface in memory and reads the pixels back, so that tests can
 * compare colours. SetUp builds in layers, from the engine through the fonts, the surface and
 * SDL's software renderer to the engine's own renderer, and TearDown takes them down in reverse. A
 * test builds its scene, calls Draw, and then reads the same surface through Pixel or Screen.
 */
#include "SdlRenderTest.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

#include <SDL_ttf.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace td::test {

::testing::AssertionResult Near(Rgb actual, Rgb expected, int tolerance) {
    const bool near = std::abs(actual.r - expected.r) <= tolerance &&
                      std::abs(actual.g - expected.g) <= tolerance &&
                      std::abs(actual.b - expected.b) <= tolerance;
    if (near) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.r << ", " << actual.g << ", " << actual.b << "), expected (" << expected.r
           << ", " << expected.g << ", " << expected.b << ") within " << tolerance;
}

void SdlRenderTest::SetUp() {
    EngineTest::SetUp();
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    // This format takes four bytes a pixel, which Pixel relies on when it steps along a row.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface_, nullptr) << SDL_GetError();
    sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_NE(sdlRenderer_, nullptr) << SDL_GetError();
    renderer_ = std::make_unique<sdl::SdlRenderer>(sdlRenderer_, TD_TEST_CONTENT_DIR, 1.0f);
    std::string pattern = (std::filesystem::temp_directory_path() / "td-sdl-test-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so scratch_ can take it only
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
}

void SdlRenderTest::TearDown() {
    // The engine's renderer uses sdlRenderer_, which in turn draws into surface_, so each goes
    // before what it depends on. The null checks cover a SetUp that stopped halfway.
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (surface_) SDL_FreeSurface(surface_);
    TTF_Quit();
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
    EngineTest::TearDown();
}

void SdlRenderTest::AddCamera() {
    Entity* entity = world().CreateEntity("Main Camera");
    entity->SetTag("MainCamera");
    entity->SetLocalPosition({0, 0, -10});
    auto* camera = entity->AddComponent<Camera>();
    camera->orthographicSize = 3;
    camera->backgroundColor = Color::Black();
}

SpriteRef SdlRenderTest::MakeSprite(const std::string& name, Vector2Int size, const std::string& body) {
    const std::filesystem::path file = scratch_ / (name + ".svg");
    // The stream is a temporary, so the file is closed and complete before the sprite is returned.
    // Reusing a name overwrites the earlier file.
    std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << size.x << "\" height=\""
                        << size.y << "\" viewBox=\"0 0 " << size.x << " " << size.y << "\">" << body
                        << "</svg>";
    return SpriteRef(std::make_shared<const Sprite>(Sprite{"Test/" + name, file, size}));
}

void SdlRenderTest::Draw() {
    Frames(1);
    renderer_->Draw(engine());
}

std::vector<Uint8> SdlRenderTest::Screen() const {
    const auto* pixels = static_cast<const Uint8*>(surface_->pixels);
    return {pixels, pixels + static_cast<ptrdiff_t>(surface_->pitch) * surface_->h};
}

Rgb SdlRenderTest::Pixel(int x, int y) const {
    // Rows are `pitch` bytes apart, which may exceed the width times four. Coordinates are not
    // checked: x must be below kWidth and y below kHeight, both from 0.
    const auto* row =
        static_cast<const Uint8*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
    Uint32 value = 0;
    std::memcpy(&value, row + static_cast<ptrdiff_t>(x) * 4, sizeof value);
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_GetRGB(value, surface_->format, &r, &g, &b);
    return {r, g, b};
}

}  // namespace td::test
