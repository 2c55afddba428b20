/*
 * Counts for how many frames the view and each layer have gone unchanged, and owns the one texture
 * that can stand in for the lowest layers. SteadyLayers gives the count that KeyOf turns into a
 * key; when Holds refuses that key, the layers are to be drawn into Target's texture and recorded
 * with Drawn.
 */
#include "platform/backend/sdl/LayerCache.h"
#include "platform/backend/sdl/SdlLibrary.h"

#include "platform/backend/sdl/PictureHash.h"
#include "platform/core/Debug.h"

#include <utility>

namespace td::sdl {

LayerCache::~LayerCache() {
    if (texture_) sdl::Library().SDL_DestroyTexture(texture_);
}

size_t LayerCache::SteadyLayers(const std::vector<Layer>& layers, uint64_t viewHash) {
    viewFrames_ = viewHash == viewHash_ ? viewFrames_ + 1 : 0;
    viewHash_ = viewHash;
    // Last frame's entries become the reference. Both lists are walked once side by side, so
    // layers must come in ascending order; one with no earlier entry starts at 0.
    std::swap(previous_, steadiness_);
    steadiness_.clear();
    size_t before = 0;
    for (const Layer& layer : layers) {
        while (before < previous_.size() && previous_[before].order < layer.order) ++before;
        const bool same = before < previous_.size() && previous_[before].order == layer.order &&
                          previous_[before].hash == layer.hash;
        int frames = 0;
        if (same) {
            frames = previous_[before].frames + 1;
        } else if (before < previous_.size() && previous_[before].order == layer.order &&
                   previous_[before].frames >= kSettledFrames) {
            // A layer at 75 frames that changes drops to 30 and still counts as steady; if it
            // changes again on the next frame, 30 is below 60 and it drops to 0.
            frames = kSteadyFrames;  // long still, changed once (a tile taken): still again at once
        }
        steadiness_.push_back({layer.order, layer.hash, frames});
    }
    if (viewFrames_ < kSteadyFrames) return 0;
    size_t steady = 0;
    while (steady < steadiness_.size() && steadiness_[steady].frames >= kSteadyFrames) ++steady;
    return steady;
}

uint64_t LayerCache::KeyOf(const std::vector<Layer>& layers, size_t count, uint64_t viewHash) {
    PictureHash hash;
    hash.Add(viewHash);
    for (size_t i = 0; i < count; ++i) {
        hash.Add(layers[i].order);
        hash.Add(layers[i].hash);
    }
    return hash.value;
}

SDL_Texture* LayerCache::Target(SDL_Renderer* renderer, Vector2Int size) {
    if (failed_ || size.x <= 0 || size.y <= 0) return nullptr;
    if (texture_ && size_ == size) return texture_;
    if (texture_) sdl::Library().SDL_DestroyTexture(texture_);
    // A new texture holds no picture yet, so Holds must fail until Drawn is called.
    valid_ = false;
    texture_ = sdl::Library().SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                                size.x, size.y);
    if (!texture_) {
        Debug::LogWarning(
            fmt::format("The world's still layers are drawn every frame: no {}x{} texture to "
                        "draw them into ({})",
                        size.x, size.y, sdl::Library().SDL_GetError()));
        // Later calls return null at once, without another attempt or warning.
        failed_ = true;
        return nullptr;
    }
    // Opaque and drawn pixel for pixel: copied as it is, without blending or filtering.
    sdl::Library().SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    sdl::Library().SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    size_ = size;
    return texture_;
}

void LayerCache::Drawn(uint64_t key) {
    key_ = key;
    valid_ = true;
    ++redraws_;
}

}  // namespace td::sdl
