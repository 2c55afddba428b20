#pragma once
// Sprite textures by resource path. PNGs load once. SVGs are rasterised once at their natural size
// times the display scale, and again (at a power-of-two multiple) only when drawn much larger than
// that, so they stay sharp without a texture being made per frame. A sprite drawn where it shows
// nothing (off the screen) is only noted: it is read and rasterised when it first comes into view,
// at the size it would have had. A file that cannot be loaded is logged once and then drawn as
// nothing.

#include "platform/backend/sdl/SdlDraw.h"
#include "platform/render/SpriteRef.h"

#include <SDL.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace td::sdl {

class TextureCache {
  public:
    TextureCache(SDL_Renderer* renderer, float displayScale);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of a sprite drawn `drawnWidth` screen pixels wide; empty when it cannot be loaded.
    CachedTexture Get(const Sprite& sprite, float drawnWidth);
    // A draw of a sprite `drawnWidth` pixels wide that shows nothing: it sizes the sprite's texture
    // as Get would, without loading it.
    void Note(const Sprite& sprite, float drawnWidth);
    // Textures made since the start: the steady-state check of the renderer.
    size_t created() const { return created_; }
    size_t size() const { return entries_.size(); }

  private:
    struct StringHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    struct Entry {
        CachedTexture texture;
        bool vector = false;
        bool failed = false;
        float rasterScale = 0;  // of the texture
        float wantedScale = 0;  // what the draws so far need; above rasterScale until loaded
    };

    Entry& Want(const Sprite& sprite, float drawnWidth);
    void Load(const Sprite& sprite, Entry& entry, float scale);
    SDL_Surface* LoadSurface(const Sprite& sprite, bool vector, float scale) const;
    static float ScaleFor(const Sprite& sprite, float drawnWidth, float displayScale);
    static Vector2Int RasterSize(const Sprite& sprite, float scale);

    SDL_Renderer* renderer_;
    float displayScale_;
    std::unordered_map<std::string, Entry, StringHash, std::equal_to<>> entries_;
    size_t created_ = 0;
};

}  // namespace td::sdl
