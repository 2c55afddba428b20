#pragma once
// Small conversions shared by the SDL drawing passes.

#include "platform/core/Math.h"

#include <SDL.h>

namespace td::sdl {

// A texture and its size in texels (which need not be the sprite's pixel size: vector sprites are
// rasterised at the size they are drawn).
struct CachedTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    explicit operator bool() const { return texture != nullptr; }
};

SDL_Color ToSdlColor(Color color);
// A colour whose alpha rounds to none: what is drawn in it changes no pixel, and is left out.
bool ShowsNothing(Color color);
// Sets the texture's colour and alpha modulation to the tint.
void Tint(SDL_Texture* texture, Color color);
// A rect with a bottom-left origin (widgets, input) as SDL's top-left one.
SDL_FRect TopLeftRect(Rect bottomLeft, float screenHeight);
SDL_FRect ToSdlRect(Rect topLeft);

}  // namespace td::sdl
