#pragma once
// Small conversions shared by the SDL drawing passes.

#include "platform/core/Math.h"

#include <SDL.h>

namespace td::sdl {

// A texture and its size in texels (which need not be the sprite's pixel size: vector sprites are
// rasterised at the size they are drawn).
// The texels may be a part of a larger texture (SpriteAtlas): from (x, y) in a texture of
// textureWidth x textureHeight texels (0: the texture is the sprite's own).
struct CachedTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    bool opaque = false;  // every texel is: what it is drawn over at full alpha is hidden
    explicit operator bool() const { return texture != nullptr; }
    // The sprite's texels in its texture.
    SDL_Rect Source() const { return {x, y, width, height}; }
    // A part of the sprite's texels (in the sprite's own texel coordinates) in its texture.
    SDL_Rect Part(SDL_Rect part) const { return {x + part.x, y + part.y, part.w, part.h}; }
    Vector2Int TextureSize() const {
        return textureWidth > 0 ? Vector2Int{textureWidth, textureHeight} : Vector2Int{width, height};
    }
};

SDL_Color ToSdlColor(Color color);
// A colour whose alpha rounds to none: what is drawn in it changes no pixel, and is left out.
bool ShowsNothing(Color color);
// Sets the texture's colour and alpha modulation to the tint.
void Tint(SDL_Texture* texture, Color color);
// Paints `rect` in `color`, opaque, as a clear would there (a clear ignores the clip); the
// renderer's blend mode is left at blending.
void FillOpaque(SDL_Renderer* renderer, SDL_Color color, const SDL_Rect& rect);
// Whether `inner` lies wholly inside `outer`.
bool Contains(const SDL_FRect& outer, const SDL_FRect& inner);
// Whether the two share pixels.
bool Intersects(const SDL_FRect& a, const SDL_Rect& b);
SDL_FRect ToFRect(const SDL_Rect& rect);
// A rect with a bottom-left origin (widgets, input) as SDL's top-left one.
SDL_FRect TopLeftRect(Rect bottomLeft, float screenHeight);
SDL_FRect ToSdlRect(Rect topLeft);

}  // namespace td::sdl
