/*
 * Turns sprites into textures, keeping one entry per sprite path and rasterising vector sprites at
 * a scale that suits the width they are drawn at. Want finds or makes the entry and settles the
 * wanted scale. Get then calls Load when the texture is missing or too coarse, while Note stops
 * there, leaving the sizes for Forecast to list. Load takes a surface from the rasters made ahead,
 * the rasteriser or the image loader, and puts it on an atlas page or in a texture of the entry's
 * own.
 */
#include "platform/backend/sdl/TextureCache.h"
#include "platform/backend/sdl/SdlLibrary.h"

#include "platform/core/Debug.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace td::sdl {
namespace {

// Drawn this much larger than rasterised, a vector sprite is rasterised again.
constexpr float kReRasteriseAbove = 1.5f;
constexpr int kMaxTextureSide = 4096;

// Whether every pixel of `surface` is opaque.
bool AllOpaque(const SDL_Surface& surface) {
    const Uint32 mask = surface.format->Amask;
    if (mask == 0) return true;
    // Pixels with alpha in another size are not looked at and count as not opaque, which claims
    // nothing untrue of a transparent one.
    if (surface.format->BytesPerPixel != 4) return false;
    for (int y = 0; y < surface.h; ++y) {
        // Rows are stepped by the pitch in bytes, which may be more than the width times four.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface.pixels) +
                                                          static_cast<ptrdiff_t>(y) * surface.pitch);
        for (int x = 0; x < surface.w; ++x) {
            if ((row[x] & mask) != mask) return false;
        }
    }
    return true;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, float displayScale)
    : renderer_(renderer), displayScale_(std::max(1.0f, displayScale)), atlas_(renderer) {
    entries_.reserve(256);
}

TextureCache::~TextureCache() {
    for (auto& [path, entry] : entries_) {
        // Other textures are atlas pages, shared between sprites and not the entry's to destroy.
        if (entry.ownTexture) sdl::Library().SDL_DestroyTexture(entry.texture.texture);
    }
}

// Doubles the scale until the raster, stretched by kReRasteriseAbove, covers the drawn width: 100
// pixels drawn at 320 go from 1 to 2 (reaching 300) to 4. The cap then keeps the longer side
// within kMaxTextureSide, so a side of 2048 is scaled by 2 at most.
float TextureCache::ScaleFor(const Sprite& sprite, float drawnWidth, float displayScale) {
    const float natural = static_cast<float>(std::max(1, sprite.pixelSize.x));
    float scale = displayScale;
    while (natural * scale * kReRasteriseAbove < drawnWidth) scale *= 2;
    const float largestSide = static_cast<float>(std::max(sprite.pixelSize.x, sprite.pixelSize.y));
    return std::min(scale, static_cast<float>(kMaxTextureSide) / std::max(1.0f, largestSide));
}

Vector2Int TextureCache::RasterSize(const Sprite& sprite, float scale) {
    return {std::max(1, static_cast<int>(std::lround(static_cast<float>(sprite.pixelSize.x) * scale))),
            std::max(1, static_cast<int>(std::lround(static_cast<float>(sprite.pixelSize.y) * scale)))};
}

TextureCache::Entry& TextureCache::Want(const Sprite& sprite, float drawnWidth) {
    auto found = entries_.find(std::string_view(sprite.path));
    if (found == entries_.end()) {
        Entry& entry = entries_.emplace(sprite.path, Entry{}).first->second;
        // Forecast reads the sprite through this pointer, so the sprite must outlive the entry.
        entry.sprite = &sprite;
        entry.vector = sprite.file.extension() == ".svg";
        entry.wantedScale = entry.vector ? ScaleFor(sprite, drawnWidth, displayScale_) : 1.0f;
        return entry;
    }
    Entry& entry = found->second;
    // The texture's own width once it is made at the wanted scale (the rasteriser may round it).
    const int wantedWidth = entry.texture && entry.rasterScale == entry.wantedScale
                                ? entry.texture.width
                                : RasterSize(sprite, entry.wantedScale).x;
    // A raster 100 wide is kept until it is drawn wider than 150. The scale only grows here, so a
    // sprite drawn at two sizes does not switch between rasters.
    if (entry.vector && !entry.failed && drawnWidth > static_cast<float>(wantedWidth) * kReRasteriseAbove)
        entry.wantedScale = std::max(entry.wantedScale, ScaleFor(sprite, drawnWidth, displayScale_));
    return entry;
}

CachedTexture TextureCache::Get(const Sprite& sprite, float drawnWidth) {
    Entry& entry = Want(sprite, drawnWidth);
    // Without a renderer the wish is still noted, as by Note.
    if (!renderer_) return {};
    if (!entry.failed && (!entry.texture || entry.rasterScale < entry.wantedScale))
        Load(sprite, entry, entry.wantedScale);
    return entry.texture;
}

void TextureCache::Note(const Sprite& sprite, float drawnWidth) {
    Want(sprite, drawnWidth);
}

std::vector<RasterRequest> TextureCache::Forecast() const {
    std::vector<RasterRequest> requests;
    requests.reserve(entries_.size());
    for (const auto& [path, entry] : entries_) {
        // The sizes come from RasterSize, as in LoadSurface, because Take matches a raster by its
        // exact size.
        if (entry.vector)
            requests.push_back({entry.sprite->file, RasterSize(*entry.sprite, entry.wantedScale)});
    }
    return requests;
}

SDL_Surface* TextureCache::LoadSurface(const Sprite& sprite, bool vector, float scale) const {
    const std::string file = sprite.file.string();
    if (!vector) return sdl::Library().IMG_Load(file.c_str());
    const Vector2Int size = RasterSize(sprite, scale);
    if (rasters_) {
        // Null when this size was not requested or was already taken; the sprite is then
        // rasterised here.
        if (SDL_Surface* made = rasters_->Take(sprite.file, size)) return made;
    }
    return RasteriseSvg(sprite.file, size);
}

void TextureCache::Load(const Sprite& sprite, Entry& entry, float scale) {
    SDL_Surface* surface = LoadSurface(sprite, entry.vector, scale);
    CachedTexture texture = useAtlas_ ? atlas_.Place(surface) : CachedTexture{};
    const bool own = !texture && surface;
    if (own) {
        SDL_Texture* made = sdl::Library().SDL_CreateTextureFromSurface(renderer_, surface);
        if (made) {
            sdl::Library().SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
            sdl::Library().SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
            texture = {made, surface->w, surface->h};
        }
    }
    if (!texture) {
        // With a texture already there, the sprite goes on being drawn from it, only coarser.
        // Without one, `failed` keeps Get from loading again.
        if (!entry.texture) {
            Debug::LogError(fmt::format("Cannot load the sprite '{}' from '{}': {}", sprite.path,
                                        sprite.file.string(), sdl::Library().SDL_GetError()));
            entry.failed = true;
        }
        entry.wantedScale = entry.rasterScale;  // a larger raster that failed is not tried every frame
        if (surface) sdl::Library().SDL_FreeSurface(surface);
        return;
    }
    ++created_;
    texture.opaque = AllOpaque(*surface);
    // The old texture goes only now that its successor exists, so a failed load above leaves the
    // entry usable.
    if (entry.ownTexture) sdl::Library().SDL_DestroyTexture(entry.texture.texture);
    entry.texture = texture;
    entry.ownTexture = own;
    entry.rasterScale = scale;
    sdl::Library().SDL_FreeSurface(surface);
}

}  // namespace td::sdl
