#pragma once
// Draws the world through the main camera's orthographic view: sprites, lines and tile maps,
// together sorted by sortingOrder, then in creation order. Sprites turn about their centre (the
// pivot of every sprite), take their tint and alpha, and mirror with their flips; lines are quads
// of their width in world units; each painted tile fills its cell. The leading layers that stand
// still are drawn from a texture (LayerCache), which also covers the background. Consecutive
// sprites and tiles whose textures are one (the sprite atlas's pages) are drawn in one batch.

#include "platform/backend/sdl/DrawStats.h"
#include "platform/backend/sdl/LayerCache.h"
#include "platform/backend/sdl/SpriteBatch.h"
#include "platform/backend/sdl/TextureCache.h"
#include "platform/core/Math.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace td {
class Camera;
class Component;
class Engine;
class LineRenderer;
class SpriteRenderer;
class TilemapRenderer;
}  // namespace td

namespace td::sdl {

class ChangedRects;

// World units to SDL's top-left pixels for one camera and screen size.
struct WorldView {
    Vector2 center;
    float pixelsPerUnit = 1;
    Vector2 screen;

    static WorldView Of(const Camera& camera, Vector2 screen);
    Vector2 ToPixels(Vector2 world) const;
    // Whether a circle of `radius` world units about `world` can show on the screen.
    bool MayShow(Vector2 world, float radius) const;
};

class SdlWorldRenderer {
  public:
    SdlWorldRenderer(SDL_Renderer* renderer, TextureCache& textures, DrawStats& stats);

    // Clears to the camera's background and draws the world.
    void Draw(Engine& engine, const Camera& camera);
    // Gathers what the world shows through `camera` and returns its hash (which changes when the
    // world's picture does); Draw does it first.
    uint64_t Prepare(Engine& engine, const Camera& camera);
    // Draws what the last Prepare gathered, but what lies wholly under one of `covers` (screen
    // rects that are painted over later in the frame); nothing when one covers the screen.
    void DrawPrepared(const std::vector<SDL_FRect>& covers = {});
    // DrawPrepared in steps (a renderer is needed). Whether `covers` paint over the whole screen.
    bool HiddenUnder(const std::vector<SDL_FRect>& covers) const;
    // Decides which still layers the frame draws from their texture, drawing it again when needed;
    // the key of the texture's picture, or 0 when every layer is drawn (on a clear).
    uint64_t PrepareLayers();
    // Draws the frame's background (the layers' texture or the clear) and the world above it;
    // with a `clip`, only what shows in it (the layers' texture, or the background and every
    // layer, as PrepareLayers chose).
    void DrawFrom(const std::vector<SDL_FRect>& covers, const SDL_Rect* clip);
    // Every drawing of the frame and its background, to tell what changed. The still layers' are
    // among them: a picture of those that did not change is the same from their texture or drawn
    // directly, so the layers may start or stop being cached without a frame drawn whole.
    void AddDrawings(ChangedRects& changes) const;

    // Whether still layers are drawn from a texture (on by default; off draws every layer every
    // frame, the picture to compare the cached one with).
    void CacheLayers(bool on) { cacheLayers_ = on; }
    const LayerCache& layers() const { return cache_; }
    // How many of the last frame's drawings came from the layers' texture.
    size_t drawingsFromLayers() const { return cached_; }
    // Whether sprites are drawn in batches (on by default; off draws each with a copy of its own).
    void BatchSprites(bool on) { batchSprites_ = on; }
    // The renderer lost its textures' contents (SDL's render-targets reset).
    void TargetsLost() { cache_.Invalidate(); }

  private:
    enum class Kind : uint8_t { Sprite, Line, Tilemap };
    struct Item {
        int order;
        uint32_t sequence;
        Kind kind;
        const Component* component;
        uint64_t hash = 0;
        SDL_FRect bounds{};  // the screen pixels it may touch (above the layers' texture)
    };

    void Collect(Engine& engine);
    void HashLayers();
    static uint64_t HashOf(const Item& item);
    SDL_FRect BoundsOf(const Item& item) const;
    void DrawItems(size_t begin, size_t end);
    void ClearTo(Color background);
    void FillTo(Color background, const SDL_Rect& clip);
    // Draws the first `count` drawings into the layer texture; false when there is none.
    bool RedrawLayers(size_t count, uint64_t key);
    // Whether a drawing within `radius` world units of `center` is hidden under a cover.
    bool Covered(Vector2 center, float radius) const;
    void DrawSprite(const SpriteRenderer& sprite);
    void DrawLine(const LineRenderer& line);
    void DrawTilemap(const TilemapRenderer& tilemapRenderer);
    void AddLinePiece(Vector2 a, Vector2 b, Vector2 halfA, Vector2 halfB, SDL_Color colorA, SDL_Color colorB);
    void DrawQuad(const CachedTexture& texture, Vector2 center, Vector2 size, float degrees, Color color,
                  SDL_RendererFlip flip);

    SDL_Renderer* renderer_;
    TextureCache& textures_;
    DrawStats& stats_;
    SpriteBatch batch_;
    bool batchSprites_ = true;
    WorldView view_;
    Color background_;
    uint64_t viewHash_ = 0;
    bool cacheLayers_ = true;
    const std::vector<SDL_FRect>* covers_ = nullptr;  // while drawing to the screen
    const SDL_Rect* clip_ = nullptr;                  // while drawing a part of the screen
    size_t cached_ = 0;                               // drawings from the layers' texture
    LayerCache cache_;
    std::vector<LayerCache::Layer> layerList_;
    std::vector<Item> items_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace td::sdl
