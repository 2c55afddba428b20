#pragma once
// The sprites' rasters packed into a few large textures (pages), so that sprites drawn one after
// the other share a texture and the renderer draws them in one batch. Each raster is placed on a
// shelf of a page with a border of one texel repeating its edge: filtering at a sprite's edge
// reads the sprite's own edge texels, as it would from a texture of its own. A raster that is too
// large, or one that finds no room once the pages are all made, gets no place (its sprite keeps a
// texture of its own). A raster made again larger takes a new place; the old one is not reused.

#include "platform/backend/sdl/SdlDraw.h"

#include <SDL.h>

#include <vector>

namespace td::sdl {

class SpriteAtlas {
  public:
    static constexpr int kPageSide = 2048;
    static constexpr int kMaxPages = 4;
    // Rasters larger than this on a side keep textures of their own.
    static constexpr int kMaxSpriteSide = 512;

    explicit SpriteAtlas(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // Copies `surface` into a page; the place, or an empty texture when it gets none.
    CachedTexture Place(SDL_Surface* surface);
    size_t pages() const { return pages_.size(); }

  private:
    struct Shelf {
        int y;
        int height;
        int used;  // of its width
    };
    struct Page {
        SDL_Texture* texture;
        std::vector<Shelf> shelves;
        int top = 0;  // below the last shelf
    };

    // A free spot of `size` texels (border included) on some page, making a page when needed.
    bool Reserve(Vector2Int size, Page*& page, SDL_Point& spot);
    static bool ReserveOn(Page& page, Vector2Int size, SDL_Point& spot);
    bool Upload(SDL_Texture* texture, SDL_Surface* surface, SDL_Point spot);

    SDL_Renderer* renderer_;
    std::vector<Page> pages_;
    bool failed_ = false;  // the renderer could not make a page
    std::vector<Uint32> staging_;
};

}  // namespace td::sdl
