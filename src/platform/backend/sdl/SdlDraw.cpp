/*
 * Turns the engine's float colours and rects into SDL's bytes and structs, and wraps the renderer
 * calls that use them. ToSdlColor and ShowsNothing both round through ToByte, so a colour counts
 * as invisible exactly when the alpha handed to SDL would be 0.
 */
#include "platform/backend/sdl/SdlDraw.h"
#include "platform/backend/sdl/SdlLibrary.h"

namespace td::sdl {
namespace {

Uint8 ToByte(float channel) {
    // Clamped first, as converting a float outside the byte's range is undefined; the added half
    // rounds to nearest, so 0.5 gives 128.
    return static_cast<Uint8>(Mathf::Clamp01(channel) * 255.0f + 0.5f);
}

}  // namespace

SDL_Color ToSdlColor(Color color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

bool ShowsNothing(Color color) {
    return ToByte(color.a) == 0;
}

void Tint(SDL_Texture* texture, Color color) {
    const SDL_Color tint = ToSdlColor(color);
    sdl::Library().SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
    sdl::Library().SDL_SetTextureAlphaMod(texture, tint.a);
}

// Blending is turned off so the pixels are replaced, and `color.a` is ignored. The renderer's draw
// colour stays changed.
void FillOpaque(SDL_Renderer* renderer, SDL_Color color, const SDL_Rect& rect) {
    sdl::Library().SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    sdl::Library().SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, 255);
    const SDL_FRect target = ToFRect(rect);
    sdl::Library().SDL_RenderFillRectF(renderer, &target);
    sdl::Library().SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

// Shared edges count as inside.
bool Contains(const SDL_FRect& outer, const SDL_FRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Strict comparisons: rects that only touch along an edge do not intersect.
bool Intersects(const SDL_FRect& a, const SDL_Rect& b) {
    return a.x < static_cast<float>(b.x + b.w) && a.x + a.w > static_cast<float>(b.x) &&
           a.y < static_cast<float>(b.y + b.h) && a.y + a.h > static_cast<float>(b.y);
}

SDL_FRect ToFRect(const SDL_Rect& rect) {
    return {static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.w),
            static_cast<float>(rect.h)};
}

// On a screen 720 high, a rect at y 100 and 50 high gets its top at 570.
SDL_FRect TopLeftRect(Rect bottomLeft, float screenHeight) {
    return {bottomLeft.x, screenHeight - bottomLeft.y - bottomLeft.height, bottomLeft.width,
            bottomLeft.height};
}

SDL_FRect ToSdlRect(Rect topLeft) {
    return {topLeft.x, topLeft.y, topLeft.width, topLeft.height};
}

}  // namespace td::sdl
