#pragma once
// Quads of one texture gathered and drawn with one geometry call: the world's sprites and tiles,
// which share the sprite atlas's pages, drawn one after the other in their order. A quad is the
// rectangle SDL_RenderCopyExF would draw (turned about its centre, mirrored by its flips, tinted
// by its colour), with the same corners and texture coordinates, so the picture is the same.
// SDL's software renderer fills triangles without filtering, where it filters a turned copy: on
// it, a turned quad is drawn as a copy of its own, between the batches before and after it.

#include "platform/backend/sdl/DrawStats.h"
#include "platform/backend/sdl/SdlDraw.h"

#include <SDL.h>

#include <vector>

namespace td::sdl {

class SpriteBatch {
  public:
    SpriteBatch(SDL_Renderer* renderer, DrawStats& stats);

    // Adds a quad; draws what was gathered first when `texture` is another texture.
    void Add(const CachedTexture& texture, const SDL_FRect& target, double degrees, SDL_RendererFlip flip,
             SDL_Color color);
    // Draws what was gathered.
    void Flush();

  private:
    void CopyTurned(const CachedTexture& texture, const SDL_FRect& target, double degrees,
                    SDL_RendererFlip flip, SDL_Color color);

    SDL_Renderer* renderer_;
    DrawStats& stats_;
    bool copyTurned_ = false;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace td::sdl
