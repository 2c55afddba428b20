#include "platform/backend/sdl/TextureCache.h"

#include "platform/core/Debug.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace td::sdl {
namespace {

// Drawn this much larger than rasterised, a vector sprite is rasterised again.
constexpr float kReRasteriseAbove = 1.5f;
constexpr int kMaxTextureSide = 4096;

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, float displayScale)
    : renderer_(renderer), displayScale_(std::max(1.0f, displayScale)) {
    entries_.reserve(256);
}

TextureCache::~TextureCache() {
    for (auto& [path, entry] : entries_) {
        if (entry.texture.texture) SDL_DestroyTexture(entry.texture.texture);
    }
}

float TextureCache::ScaleFor(const Sprite& sprite, float drawnWidth, float displayScale) {
    const float natural = static_cast<float>(std::max(1, sprite.pixelSize.x));
    float scale = displayScale;
    while (natural * scale * kReRasteriseAbove < drawnWidth) scale *= 2;
    const float largestSide = static_cast<float>(std::max(sprite.pixelSize.x, sprite.pixelSize.y));
    return std::min(scale, static_cast<float>(kMaxTextureSide) / std::max(1.0f, largestSide));
}

CachedTexture TextureCache::Get(const Sprite& sprite, float drawnWidth) {
    auto found = entries_.find(std::string_view(sprite.path));
    if (found == entries_.end()) {
        found = entries_.emplace(sprite.path, Entry{}).first;
        Entry& entry = found->second;
        entry.vector = sprite.file.extension() == ".svg";
        Load(sprite, entry, entry.vector ? ScaleFor(sprite, drawnWidth, displayScale_) : 1.0f);
        return entry.texture;
    }
    Entry& entry = found->second;
    if (entry.vector && !entry.failed &&
        drawnWidth > static_cast<float>(entry.texture.width) * kReRasteriseAbove) {
        const float scale = ScaleFor(sprite, drawnWidth, displayScale_);
        if (scale > entry.rasterScale) Load(sprite, entry, scale);
    }
    return entry.texture;
}

SDL_Surface* TextureCache::LoadSurface(const Sprite& sprite, bool vector, float scale) const {
    const std::string file = sprite.file.string();
    if (!vector) return IMG_Load(file.c_str());
    SDL_RWops* stream = SDL_RWFromFile(file.c_str(), "rb");
    if (!stream) return nullptr;
    const int width =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(sprite.pixelSize.x) * scale)));
    const int height =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(sprite.pixelSize.y) * scale)));
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(stream, width, height);
    SDL_RWclose(stream);
    return surface;
}

void TextureCache::Load(const Sprite& sprite, Entry& entry, float scale) {
    SDL_Surface* surface = LoadSurface(sprite, entry.vector, scale);
    SDL_Texture* texture = surface ? SDL_CreateTextureFromSurface(renderer_, surface) : nullptr;
    if (!texture) {
        if (!entry.texture) {
            Debug::LogError(fmt::format("Cannot load the sprite '{}' from '{}': {}", sprite.path,
                                        sprite.file.string(), SDL_GetError()));
            entry.failed = true;
        }
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    ++created_;
    if (entry.texture.texture) SDL_DestroyTexture(entry.texture.texture);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    entry.texture = {texture, surface->w, surface->h};
    entry.rasterScale = scale;
    SDL_FreeSurface(surface);
}

}  // namespace td::sdl
