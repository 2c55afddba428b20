/*
 * Gathers textured quads, four vertices and six indices each, and hands every run that shares a
 * texture to SDL_RenderGeometry in one call. Add draws the gathered run first when the texture
 * changes, and on the software renderer CopyTurned does so before it draws a turned quad, so quads
 * reach the renderer in the order they were added. The last run stays gathered until Flush is
 * called, so its texture must live until then.
 */
#include "platform/backend/sdl/SpriteBatch.h"
#include "platform/backend/sdl/SdlLibrary.h"

#include <cmath>

namespace td::sdl {

SpriteBatch::SpriteBatch(SDL_Renderer* renderer, DrawStats& stats) : renderer_(renderer), stats_(stats) {
    // Room for 1024 quads; clearing in Flush keeps the capacity, so usual batches do not allocate
    // again.
    vertices_.reserve(4096);
    indices_.reserve(6144);
    SDL_RendererInfo info{};
    // Stays false without a renderer or when the query fails: turned quads are then gathered like
    // the others.
    copyTurned_ = renderer_ && sdl::Library().SDL_GetRendererInfo(renderer_, &info) == 0 &&
                  (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void SpriteBatch::CopyTurned(const CachedTexture& texture, const SDL_FRect& target, double degrees,
                             SDL_RendererFlip flip, SDL_Color color) {
    // What was gathered lies below this quad, so it has to be drawn first.
    Flush();
    sdl::Library().SDL_SetTextureColorMod(texture.texture, color.r, color.g, color.b);
    sdl::Library().SDL_SetTextureAlphaMod(texture.texture, color.a);
    const SDL_Rect source = texture.Source();
    sdl::Library().SDL_RenderCopyExF(renderer_, texture.texture, &source, &target, degrees, nullptr, flip);
    // The texture's other quads take their colour from their corners.
    sdl::Library().SDL_SetTextureColorMod(texture.texture, 255, 255, 255);
    sdl::Library().SDL_SetTextureAlphaMod(texture.texture, 255);
    stats_.Call(texture.texture);
}

void SpriteBatch::Add(const CachedTexture& texture, const SDL_FRect& target, double degrees,
                      SDL_RendererFlip flip, SDL_Color color) {
    if (copyTurned_ && degrees != 0) return CopyTurned(texture, target, degrees, flip, color);
    if (texture.texture != texture_) Flush();
    texture_ = texture.texture;
    const Vector2Int textureSize = texture.TextureSize();
    const float minU = static_cast<float>(texture.x) / static_cast<float>(textureSize.x);
    const float minV = static_cast<float>(texture.y) / static_cast<float>(textureSize.y);
    const float maxU = static_cast<float>(texture.x + texture.width) / static_cast<float>(textureSize.x);
    const float maxV = static_cast<float>(texture.y + texture.height) / static_cast<float>(textureSize.y);
    // As SDL turns a copy into geometry: clockwise by `degrees` about the centre, flips swapping
    // the corners' places.
    const float radians = static_cast<float>((M_PI * degrees) / 180.0);
    const float s = std::sin(radians);
    const float c = std::cos(radians);
    const float centerX = target.w / 2.0f + target.x;
    const float centerY = target.h / 2.0f + target.y;
    const bool flipX = (flip & SDL_FLIP_HORIZONTAL) != 0;
    const bool flipY = (flip & SDL_FLIP_VERTICAL) != 0;
    // Corners are taken relative to the centre. A flip swaps the positions but not the texture
    // coordinates: with x 10 and width 20 the centre is 20, and minX is -10, or 10 when flipped.
    const float minX = (flipX ? target.x + target.w : target.x) - centerX;
    const float maxX = (flipX ? target.x : target.x + target.w) - centerX;
    const float minY = (flipY ? target.y + target.h : target.y) - centerY;
    const float maxY = (flipY ? target.y : target.y + target.h) - centerY;
    // With y growing downwards this turns clockwise: at 90 degrees the point (10, 0) goes to (0,
    // 10), below the centre.
    const auto corner = [&](float x, float y, float u, float v) {
        vertices_.push_back({{(c * x - s * y) + centerX, (s * x + c * y) + centerY}, color, {u, v}});
    };
    // Indices count from the batch's first vertex, so the second quad adds 4, 5, 6, 4, 6, 7.
    const int first = static_cast<int>(vertices_.size());
    corner(minX, minY, minU, minV);
    corner(maxX, minY, maxU, minV);
    corner(maxX, maxY, maxU, maxV);
    corner(minX, maxY, minU, maxV);
    for (const int index : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + index);
}

void SpriteBatch::Flush() {
    if (indices_.empty()) return;
    sdl::Library().SDL_RenderGeometry(renderer_, texture_, vertices_.data(),
                                      static_cast<int>(vertices_.size()), indices_.data(),
                                      static_cast<int>(indices_.size()));
    stats_.Call(texture_);
    vertices_.clear();
    indices_.clear();
}

}  // namespace td::sdl
