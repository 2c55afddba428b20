#pragma once
// Sprite textures by resource path. PNGs load once. SVGs are rasterised once at their natural size
// times the display scale, and again (at a power-of-two multiple) only when drawn much larger than
// that, so they stay sharp without a texture being made per frame. A sprite drawn where it shows
// nothing (off the screen) is only noted: it is read and rasterised when it first comes into view,
// at the size it would have had. A file that cannot be loaded is logged once and then drawn as
// nothing. A cache without a renderer only notes what draws would load (a forecast of a frame);
// a cache given rasters made ahead (SpriteRasters) takes a vector sprite's from them when one was
// made at the size it needs. Rasters are gathered in the sprite atlas's pages (SpriteAtlas), so that
// consecutive sprites share a texture, unless the atlas is turned off (each sprite then has a
// texture of its own, as the atlas's pictures are compared with).

#include "platform/backend/sdl/SdlDraw.h"
#include "platform/backend/sdl/SpriteAtlas.h"
#include "platform/backend/sdl/SpriteRasters.h"
#include "platform/render/SpriteRef.h"

#include <SDL.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace td::sdl {

class TextureCache {
  public:
    TextureCache(SDL_Renderer* renderer, float displayScale);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of a sprite drawn `drawnWidth` screen pixels wide; empty when it cannot be loaded
    // (and always without a renderer: then it is only noted).
    CachedTexture Get(const Sprite& sprite, float drawnWidth);
    // A draw of a sprite `drawnWidth` pixels wide that shows nothing: it sizes the sprite's texture
    // as Get would, without loading it.
    void Note(const Sprite& sprite, float drawnWidth);
    // Without a renderer: the vector sprites noted so far, each at the size Get would rasterise it.
    std::vector<RasterRequest> Forecast() const;
    // Rasters made ahead to take sprites' from, or null; they must outlive their use here.
    void UseRasters(SpriteRasters* rasters) { rasters_ = rasters; }
    // Whether sprites loaded from now on go in the atlas (on by default).
    void UseAtlas(bool on) { useAtlas_ = on; }
    size_t atlasPages() const { return atlas_.pages(); }
    // Textures made since the start: the steady-state check of the renderer.
    size_t created() const { return created_; }
    size_t size() const { return entries_.size(); }

  private:
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    struct Entry {
        const Sprite* sprite = nullptr;  // as first drawn: for a forecast, made within a frame
        CachedTexture texture;
        bool vector = false;
        bool failed = false;
        bool ownTexture = false;  // not a place in the atlas
        float rasterScale = 0;    // of the texture
        float wantedScale = 0;    // what the draws so far need; above rasterScale until loaded
    };

    Entry& Want(const Sprite& sprite, float drawnWidth);
    void Load(const Sprite& sprite, Entry& entry, float scale);
    SDL_Surface* LoadSurface(const Sprite& sprite, bool vector, float scale) const;
    static float ScaleFor(const Sprite& sprite, float drawnWidth, float displayScale);
    static Vector2Int RasterSize(const Sprite& sprite, float scale);

    SDL_Renderer* renderer_;
    float displayScale_;
    SpriteRasters* rasters_ = nullptr;
    SpriteAtlas atlas_;
    bool useAtlas_ = true;
    std::unordered_map<std::string, Entry, StringHash, std::equal_to<>> entries_;
    size_t created_ = 0;
};

}  // namespace td::sdl
