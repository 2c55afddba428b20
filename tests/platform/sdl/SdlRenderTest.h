#pragma once
// A real engine drawn by the SDL renderer into a software surface (no window needed), with
// helpers to make test sprites and read pixels.

#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/render/SpriteRef.h"
#include "support/EngineTest.h"

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace td::test {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

// Each channel within `tolerance` of the expected one.
::testing::AssertionResult Near(Rgb actual, Rgb expected, int tolerance = 8);

class SdlRenderTest : public EngineTest {
  protected:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    void SetUp() override;
    void TearDown() override;

    // A camera at the origin showing 3 units above and below the centre (120 pixels a unit) over
    // a black background.
    void AddCamera();
    // An SVG sprite of `size` pixels from the body of an <svg> element, in a scratch directory.
    SpriteRef MakeSprite(const std::string& name, Vector2Int size, const std::string& body);
    // Plays a frame, then draws it.
    void Draw();
    Rgb Pixel(int x, int y) const;  // top-left origin, as on screen
    // Every byte drawn so far.
    std::vector<Uint8> Screen() const;

    sdl::SdlRenderer& renderer() { return *renderer_; }
    SDL_Renderer* sdlRenderer() const { return sdlRenderer_; }

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<sdl::SdlRenderer> renderer_;
    std::filesystem::path scratch_;
};

}  // namespace td::test
