/*
 * Gathers small sprite rasters into a few large textures, so that sprites sharing a page can be
 * drawn together. Place is the way in: it has Reserve find room on a page, opening a new page if
 * necessary, and Upload copy the pixels there with a border around them. Pages are filled in
 * shelves, rows as high as the raster that opened them, and space once given out is not taken
 * back. An empty CachedTexture means that the raster did not go into the atlas.
 */
#include "platform/backend/sdl/SpriteAtlas.h"
#include "platform/backend/sdl/SdlLibrary.h"

#include "platform/core/Debug.h"

#include <algorithm>

namespace td::sdl {
namespace {

// The border of repeated edge texels around each raster.
constexpr int kBorder = 1;

}  // namespace

// The CachedTextures handed out merely borrow these pages, so none may be drawn after this.
SpriteAtlas::~SpriteAtlas() {
    for (const Page& page : pages_) sdl::Library().SDL_DestroyTexture(page.texture);
}

bool SpriteAtlas::ReserveOn(Page& page, Vector2Int size, SDL_Point& spot) {
    // The lowest shelf the raster fits, wasting at most a third of its height.
    for (Shelf& shelf : page.shelves) {
        // A shelf 30 high takes rasters 20 to 30 high: 20 * 3 reaches 30 * 2, while 19 * 3 does
        // not.
        if (size.y <= shelf.height && size.y * 3 >= shelf.height * 2 && shelf.used + size.x <= kPageSide) {
            spot = {shelf.used, shelf.y};
            shelf.used += size.x;
            return true;
        }
    }
    // Only the height is tested for a new shelf; Place limits the width, so kMaxSpriteSide plus
    // both borders must stay within kPageSide.
    if (page.top + size.y > kPageSide) return false;
    page.shelves.push_back({page.top, size.y, size.x});
    spot = {0, page.top};
    page.top += size.y;
    return true;
}

bool SpriteAtlas::Reserve(Vector2Int size, Page*& page, SDL_Point& spot) {
    for (Page& each : pages_) {
        if (ReserveOn(each, size, spot)) {
            page = &each;
            return true;
        }
    }
    // After one failed creation no other is tried, so the warning is logged once and not for each
    // sprite.
    if (failed_ || pages_.size() >= static_cast<size_t>(kMaxPages)) return false;
    SDL_Texture* texture = sdl::Library().SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                                            SDL_TEXTUREACCESS_STATIC, kPageSide, kPageSide);
    if (!texture) {
        Debug::LogWarning(
            fmt::format("Sprites keep textures of their own: no {0}x{0} texture to gather them in ({1})",
                        kPageSide, sdl::Library().SDL_GetError()));
        failed_ = true;
        return false;
    }
    sdl::Library().SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    sdl::Library().SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    pages_.push_back({texture, {}, 0});
    page = &pages_.back();
    return ReserveOn(*page, size, spot);
}

// Surrounds the raster with copies of its edge pixels, so that linear filtering at the rim does
// not blend in a neighbour on the page. For a raster 4 wide, the clamp reads columns 0, 0, 1, 2,
// 3, 3.
bool SpriteAtlas::Upload(SDL_Texture* texture, SDL_Surface* surface, SDL_Point spot) {
    SDL_Surface* pixels = surface;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        pixels = sdl::Library().SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!pixels) return false;
    }
    const int width = pixels->w + 2 * kBorder;
    const int height = pixels->h + 2 * kBorder;
    staging_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const int sourceY = std::clamp(y - kBorder, 0, pixels->h - 1);
        // The pitch is in bytes and may exceed the row's width, so rows are found by byte offset.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) +
                                                          static_cast<ptrdiff_t>(sourceY) * pixels->pitch);
        Uint32* out = staging_.data() + static_cast<ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) out[x] = row[std::clamp(x - kBorder, 0, pixels->w - 1)];
    }
    // Only the converted copy is freed; the caller's surface remains its own.
    if (pixels != surface) sdl::Library().SDL_FreeSurface(pixels);
    const SDL_Rect area{spot.x, spot.y, width, height};
    return sdl::Library().SDL_UpdateTexture(texture, &area, staging_.data(),
                                            width * static_cast<int>(sizeof(Uint32))) == 0;
}

CachedTexture SpriteAtlas::Place(SDL_Surface* surface) {
    if (!renderer_ || !surface || surface->w <= 0 || surface->h <= 0) return {};
    if (surface->w > kMaxSpriteSide || surface->h > kMaxSpriteSide) return {};
    Page* page = nullptr;
    SDL_Point spot{};
    if (!Reserve({surface->w + 2 * kBorder, surface->h + 2 * kBorder}, page, spot)) return {};
    if (!Upload(page->texture, surface, spot)) return {};
    // The position skips the border: a 30x20 raster placed first on a page reserves 32x22 at (0,
    // 0) and is reported at (1, 1).
    return {page->texture, surface->w, surface->h, spot.x + kBorder, spot.y + kBorder, kPageSide, kPageSide};
}

}  // namespace td::sdl
