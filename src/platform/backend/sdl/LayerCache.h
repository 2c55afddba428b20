#pragma once
// The world's lowest layers drawn once into a texture the size of the screen, and that texture
// drawn in their place while they stand still. A layer is all the world's drawings of one sorting
// order; it stands still when its drawings' hash has not changed for kSteadyFrames frames, nor the
// view. The leading layers that stand still are cached (ground, road, scenery and build tiles in a
// level; units and turrets above them change every frame and are drawn as before), so a frame
// draws one opaque texture instead of every tile, and no clear. The texture is drawn again when one
// of its layers or the view changes, or the screen's size; while the camera moves the layers are
// drawn directly, as drawing them into the texture every frame would cost more. A layer long still
// that changes once (a tile taken) is drawn into the texture again at once.

#include "platform/core/Math.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace td::sdl {

class LayerCache {
  public:
    static constexpr int kSteadyFrames = 30;
    // A layer still for this long that changes (a build tile taken or freed) is drawn into the
    // texture again at once; one that changes again sooner is drawn directly until it is steady.
    static constexpr int kSettledFrames = 2 * kSteadyFrames;

    struct Layer {
        int order;
        uint64_t hash;    // of every drawing of the layer, in drawing order
        size_t itemsEnd;  // one past its last drawing in the frame's list
    };

    LayerCache() = default;
    ~LayerCache();
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;

    // This frame's layers (in drawing order) and view: how many leading layers stand still.
    size_t SteadyLayers(const std::vector<Layer>& layers, uint64_t viewHash);
    // The hash of the picture of the first `count` layers through the view, on `background`.
    static uint64_t KeyOf(const std::vector<Layer>& layers, size_t count, uint64_t viewHash);
    // Whether the texture holds the picture `key` at `size`.
    bool Holds(uint64_t key, Vector2Int size) const {
        return texture_ && valid_ && key_ == key && size_ == size;
    }
    // The texture to draw the layers into, made or remade at `size`; null when the renderer cannot
    // make one (the layers are then drawn directly).
    SDL_Texture* Target(SDL_Renderer* renderer, Vector2Int size);
    // The texture now holds the picture `key`.
    void Drawn(uint64_t key);
    // Forgets the picture (the renderer lost its textures' contents).
    void Invalidate() { valid_ = false; }
    SDL_Texture* texture() const { return texture_; }
    // Times the texture was drawn: the check that still layers are drawn once.
    size_t redraws() const { return redraws_; }

  private:
    struct Steadiness {
        int order;
        uint64_t hash;
        int frames;
    };

    std::vector<Steadiness> steadiness_;
    std::vector<Steadiness> previous_;
    uint64_t viewHash_ = 0;
    int viewFrames_ = 0;
    SDL_Texture* texture_ = nullptr;
    Vector2Int size_;
    uint64_t key_ = 0;
    bool valid_ = false;
    bool failed_ = false;
    size_t redraws_ = 0;
};

}  // namespace td::sdl
