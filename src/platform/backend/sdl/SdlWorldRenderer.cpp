/*
 * Turns the world's active sprite, line and tile map components into one sorted drawing list and
 * plays that list to SDL. Prepare fills the view, the list and the hashes; PrepareLayers then
 * decides how many leading drawings come from the cached texture and works out the bounds;
 * DrawFrom and AddDrawings use those results, so they come last. DrawPrepared runs the drawing
 * steps in that order. The list holds bare component pointers, so the components must live until
 * the frame is drawn. covers_ and clip_ are set just while DrawFrom runs, which keeps them from
 * cutting holes in the longer-lived layer texture.
 */
#include "platform/backend/sdl/SdlWorldRenderer.h"
#include "platform/backend/sdl/SdlLibrary.h"

#include "platform/backend/sdl/ChangedRects.h"
#include "platform/backend/sdl/PictureHash.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Tilemap.h"
#include "platform/render/TilemapRenderer.h"

#include <algorithm>
#include <cmath>

namespace td::sdl {
namespace {

SDL_RendererFlip FlipOf(bool x, bool y) {
    return static_cast<SDL_RendererFlip>((x ? SDL_FLIP_HORIZONTAL : 0) | (y ? SDL_FLIP_VERTICAL : 0));
}

// Takes in what DrawSprite reads, so anything new that changes how a sprite is drawn has to be
// added here too, or a cached layer would keep showing the old picture. The sprite counts by its
// address, not by its pixels.
void HashSprite(PictureHash& hash, const SpriteRenderer& sprite) {
    hash.Add(static_cast<const void*>(sprite.sprite.get()));
    hash.Add(sprite.entity().position().xy());
    hash.Add(sprite.entity().rotation());
    hash.Add(sprite.worldSize());
    hash.Add(sprite.color);
    hash.Add(sprite.drawnFlippedX());
    hash.Add(sprite.drawnFlippedY());
}

void HashLine(PictureHash& hash, const LineRenderer& line) {
    for (int i = 0; i < line.positionCount(); ++i) hash.Add(line.WorldPosition(i).xy());
    hash.Add(line.startWidth);
    hash.Add(line.endWidth);
    hash.Add(line.startColor);
    hash.Add(line.endColor);
}

// Without a Tilemap beside the renderer only the colour counts, as DrawTilemap then draws nothing.
void HashTilemap(PictureHash& hash, const TilemapRenderer& tilemapRenderer) {
    hash.Add(tilemapRenderer.color);
    const Tilemap* tilemap = tilemapRenderer.GetComponent<Tilemap>();
    if (!tilemap) return;
    const Entity& entity = tilemap->entity();
    hash.Add(entity.position().xy());
    hash.Add(entity.rotation());
    const Vector3 scale = entity.lossyScale();
    // The scale keeps its sign here, so mirroring the map changes the hash although the cells stay
    // the same size.
    hash.Add(Vector2{scale.x * tilemap->cellSize.x, scale.y * tilemap->cellSize.y});
    for (const TileCell& cell : tilemap->cells()) {
        hash.Add(cell.x);
        hash.Add(cell.y);
        hash.Add(static_cast<const void*>(tilemap->GetTile({cell.x, cell.y, 0})));
    }
}

}  // namespace

// orthographicSize is half the view's height in world units: with 5 on a 1280x720 screen, a unit
// is 720 / 10 = 72 pixels, and the width follows from the screen's shape. The lower limit keeps a
// zero or negative size from dividing by zero or turning the picture over.
WorldView WorldView::Of(const Camera& camera, Vector2 screen) {
    const float halfHeight = std::max(camera.orthographicSize, 1e-4f);
    return {camera.entity().position().xy(), screen.y / (2 * halfHeight), screen};
}

// The camera's centre lands in the middle of the screen and y is turned over, as SDL counts it
// downwards. At 72 pixels per unit on 1280x720, a point one unit right of and one above the centre
// becomes (712, 288).
Vector2 WorldView::ToPixels(Vector2 world) const {
    return {screen.x / 2 + (world.x - center.x) * pixelsPerUnit,
            screen.y / 2 - (world.y - center.y) * pixelsPerUnit};
}

// Tests the square around the circle, so a circle just off a corner may still pass; one that
// reaches the screen is not turned away. Touching the edge counts as showing.
bool WorldView::MayShow(Vector2 world, float radius) const {
    const Vector2 pixel = ToPixels(world);
    const float reach = radius * pixelsPerUnit;
    return pixel.x + reach >= 0 && pixel.x - reach <= screen.x && pixel.y + reach >= 0 &&
           pixel.y - reach <= screen.y;
}

SdlWorldRenderer::SdlWorldRenderer(SDL_Renderer* renderer, TextureCache& textures, DrawStats& stats)
    : renderer_(renderer), textures_(textures), stats_(stats), batch_(renderer, stats) {
    // Room for 256 line pieces before the buffers grow: each piece takes 4 vertices and 6 indices,
    // so 1024 and 1536. The buffers are cleared and not freed between uses.
    items_.reserve(1024);
    vertices_.reserve(1024);
    indices_.reserve(1536);
}

// Rebuilds the list from the active entities' enabled components. A SpriteRenderer without a
// sprite is left out, so it costs no hash and does not count as a drawing.
void SdlWorldRenderer::Collect(Engine& engine) {
    items_.clear();
    uint32_t sequence = 0;
    for (const auto& entity : engine.world().entities()) {
        if (!entity->activeInHierarchy()) continue;
        for (const auto& component : entity->components()) {
            if (!component->enabled()) continue;
            const Component* raw = component.get();
            if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(raw)) {
                if (sprite->sprite) items_.push_back({sprite->sortingOrder, sequence++, Kind::Sprite, raw});
            } else if (const auto* line = dynamic_cast<const LineRenderer*>(raw)) {
                items_.push_back({line->sortingOrder, sequence++, Kind::Line, raw});
            } else if (const auto* tiles = dynamic_cast<const TilemapRenderer*>(raw)) {
                items_.push_back({tiles->sortingOrder, sequence++, Kind::Tilemap, raw});
            }
        }
    }
    // std::sort does not keep equal elements in order, so the sequence number settles ties;
    // without it, drawings of one sortingOrder could swap places from frame to frame and flicker.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
}

// The sorting order is not part of this hash: HashLayers stores it beside the layer's hash, and
// AddDrawings mixes it in itself.
uint64_t SdlWorldRenderer::HashOf(const Item& item) {
    PictureHash hash;
    switch (item.kind) {
        case Kind::Sprite:
            HashSprite(hash, *static_cast<const SpriteRenderer*>(item.component));
            break;
        case Kind::Line:
            HashLine(hash, *static_cast<const LineRenderer*>(item.component));
            break;
        case Kind::Tilemap:
            HashTilemap(hash, *static_cast<const TilemapRenderer*>(item.component));
            break;
    }
    return hash.value;
}

// Needs the sorted list, as a layer is a run of neighbours with the same order. itemsEnd is the
// index just past the layer's last item: orders 0, 0, 3 give two layers ending at 2 and 3, so the
// first n layers are exactly the items before the nth one's itemsEnd.
void SdlWorldRenderer::HashLayers() {
    layerList_.clear();
    PictureHash layer;
    for (size_t i = 0; i < items_.size(); ++i) {
        Item& item = items_[i];
        item.hash = HashOf(item);
        layer.Add(item.hash);
        if (i + 1 == items_.size() || items_[i + 1].order != item.order) {
            layerList_.push_back({item.order, layer.value, i + 1});
            layer = PictureHash();
        }
    }
}

// The view and background are hashed apart from the layers because PrepareLayers combines the same
// viewHash_ with just the leading layers to make the texture's key. The value returned here covers
// all the layers.
uint64_t SdlWorldRenderer::Prepare(Engine& engine, const Camera& camera) {
    view_ = WorldView::Of(
        camera, {static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight())});
    background_ = camera.backgroundColor;
    PictureHash view;
    view.Add(view_.center);
    view.Add(view_.pixelsPerUnit);
    view.Add(view_.screen);
    view.Add(background_);
    viewHash_ = view.value;
    Collect(engine);
    HashLayers();
    return LayerCache::KeyOf(layerList_, layerList_.size(), viewHash_);
}

void SdlWorldRenderer::Draw(Engine& engine, const Camera& camera) {
    Prepare(engine, camera);
    DrawPrepared();
}

void SdlWorldRenderer::ClearTo(Color background) {
    const SDL_Color color = ToSdlColor(background);
    // The alpha is fixed at 255, whatever the background colour's own, so the frame and the layer
    // texture start out opaque.
    sdl::Library().SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, 255);
    sdl::Library().SDL_RenderClear(renderer_);
    stats_.Call(nullptr, true);
    stats_.Cover(DrawStats::Clear, {0, 0, view_.screen.x, view_.screen.y});
}

// SDL_RenderClear ignores the clip rectangle and would wipe the whole target, so a partial redraw
// fills just its rectangle instead.
void SdlWorldRenderer::FillTo(Color background, const SDL_Rect& clip) {
    FillOpaque(renderer_, ToSdlColor(background), clip);
    stats_.Call(nullptr);
    stats_.Cover(DrawStats::Clear, ToFRect(clip));
}

// Runs before DrawFrom sets covers_ and clip_, so the texture receives every visible drawing of
// its layers in full. DrawItems flushes the batch at its end, which must happen before the target
// is switched back, or the last sprites would land on the screen instead. The key is recorded once
// the picture is complete; on false the caller draws the layers directly.
bool SdlWorldRenderer::RedrawLayers(size_t count, uint64_t key) {
    const Vector2Int size{static_cast<int>(view_.screen.x), static_cast<int>(view_.screen.y)};
    SDL_Texture* target = cache_.Target(renderer_, size);
    if (!target || sdl::Library().SDL_SetRenderTarget(renderer_, target) != 0) return false;
    ClearTo(background_);
    DrawItems(0, count);
    sdl::Library().SDL_SetRenderTarget(renderer_, nullptr);
    stats_.Break();
    cache_.Drawn(key);
    return true;
}

// Tests the square around the circle, which holds the drawing at any rotation. It must lie inside
// a single cover: a drawing hidden by two covers side by side is still drawn.
bool SdlWorldRenderer::Covered(Vector2 center, float radius) const {
    if (!covers_) return false;
    const Vector2 pixel = view_.ToPixels(center);
    const float reach = radius * view_.pixelsPerUnit;
    const SDL_FRect bounds{pixel.x - reach, pixel.y - reach, 2 * reach, 2 * reach};
    for (const SDL_FRect& cover : *covers_) {
        if (Contains(cover, bounds)) return true;
    }
    return false;
}

// Prepare must have run for this frame. With a renderer, nothing is drawn or cached when a cover
// hides the whole output.
void SdlWorldRenderer::DrawPrepared(const std::vector<SDL_FRect>& covers) {
    if (!renderer_) {  // a forecast: only what the draws would rasterise
        DrawItems(0, items_.size());
        return;
    }
    if (HiddenUnder(covers)) return;
    PrepareLayers();
    DrawFrom(covers, nullptr);
}

// Compares with the renderer's real output and not the engine's screen size, as the two can differ
// while the window is being resized.
bool SdlWorldRenderer::HiddenUnder(const std::vector<SDL_FRect>& covers) const {
    Vector2Int output;
    sdl::Library().SDL_GetRendererOutputSize(renderer_, &output.x, &output.y);
    const SDL_FRect whole{0, 0, static_cast<float>(output.x), static_cast<float>(output.y)};
    return std::any_of(covers.begin(), covers.end(),
                       [&](const SDL_FRect& cover) { return Contains(cover, whole); });
}

// Sets cached_, the index at which DrawFrom starts drawing directly. If one layer is steady and
// its itemsEnd is 2, items 0 and 1 come from the texture and drawing starts at item 2. A texture
// that already holds the key is used as it is. If it cannot be redrawn, cached_ stays 0 and the
// key goes back to 0, so the whole list is drawn on a clear.
uint64_t SdlWorldRenderer::PrepareLayers() {
    const Vector2Int size{static_cast<int>(view_.screen.x), static_cast<int>(view_.screen.y)};
    Vector2Int output;
    sdl::Library().SDL_GetRendererOutputSize(renderer_, &output.x, &output.y);
    cached_ = 0;
    uint64_t key = 0;
    // The texture covers the screen: a renderer drawing a larger picture than the engine's screen
    // (a window being resized) draws its layers directly.
    const size_t steady = cacheLayers_ && output == size ? cache_.SteadyLayers(layerList_, viewHash_) : 0;
    if (steady > 0) {
        key = LayerCache::KeyOf(layerList_, steady, viewHash_);
        if (cache_.Holds(key, size) || RedrawLayers(layerList_[steady - 1].itemsEnd, key)) {
            cached_ = layerList_[steady - 1].itemsEnd;
        } else {
            key = 0;
        }
    }
    // RedrawLayers does not need the bounds, as it draws without a clip; DrawFrom with a clip and
    // AddDrawings do, so they must come after this step.
    for (Item& item : items_) item.bounds = BoundsOf(item);
    return key;
}

void SdlWorldRenderer::DrawFrom(const std::vector<SDL_FRect>& covers, const SDL_Rect* clip) {
    const SDL_FRect screen{0, 0, view_.screen.x, view_.screen.y};
    // The layers' texture is opaque and covers the screen: nothing to clear under it.
    if (cached_ > 0) {
        // Source and target are the same rectangle because the texture matches the screen pixel
        // for pixel; null copies all of it.
        sdl::Library().SDL_RenderCopy(renderer_, cache_.texture(), clip, clip);
        stats_.Call(cache_.texture());
        stats_.Cover(DrawStats::StillLayers, clip ? ToFRect(*clip) : screen);
    } else if (clip) {
        FillTo(background_, *clip);
    } else {
        ClearTo(background_);
    }
    // The layers' texture lasts beyond this frame's covers; what is drawn on the screen is not.
    covers_ = &covers;
    clip_ = clip;
    DrawItems(cached_, items_.size());
    // Both pointers refer to the caller's objects, which may be gone after this call, and
    // RedrawLayers in the next frame has to find them null.
    covers_ = nullptr;
    clip_ = nullptr;
}

// Each drawing is known by its component's address and the background by that of background_, so
// the same thing can be matched from one frame to the next. The bounds come from PrepareLayers,
// which must have run.
void SdlWorldRenderer::AddDrawings(ChangedRects& changes) const {
    PictureHash background;
    background.Add(background_);
    changes.Add(&background_, background.value, {0, 0, view_.screen.x, view_.screen.y});
    for (const Item& item : items_) {
        PictureHash hash;
        hash.Add(item.hash);
        hash.Add(item.order);  // a drawing moved below or above another shows otherwise
        changes.Add(item.component, hash.value, item.bounds);
    }
}

// The screen rectangle a drawing may touch, on the generous side: too small a one would leave
// stale pixels behind in a partial redraw.
SDL_FRect SdlWorldRenderer::BoundsOf(const Item& item) const {
    // Filtering reaches a pixel beyond a drawing's edge.
    constexpr float kMargin = 2;
    const SDL_FRect screen{-kMargin, -kMargin, view_.screen.x + 2 * kMargin, view_.screen.y + 2 * kMargin};
    switch (item.kind) {
        case Kind::Sprite: {
            const auto& sprite = *static_cast<const SpriteRenderer*>(item.component);
            const Vector2 pixel = view_.ToPixels(sprite.entity().position().xy());
            // Half the diagonal reaches the corners at any angle, so the rotation need not be
            // known. A 1x1 unit sprite at 72 pixels per unit reaches 50.9 + 2 = 52.9 pixels from
            // its centre.
            const float reach = (sprite.worldSize() / 2).Magnitude() * view_.pixelsPerUnit + kMargin;
            return {pixel.x - reach, pixel.y - reach, 2 * reach, 2 * reach};
        }
        case Kind::Line: {
            const auto& line = *static_cast<const LineRenderer*>(item.component);
            if (line.positionCount() < 1) return {};
            // Half the wider end's width is enough for the whole line, as the width runs evenly
            // between the two ends.
            const float reach = std::max(line.startWidth, line.endWidth) * view_.pixelsPerUnit / 2 + kMargin;
            Vector2 low = view_.ToPixels(line.WorldPosition(0).xy());
            Vector2 high = low;
            for (int i = 1; i < line.positionCount(); ++i) {
                const Vector2 pixel = view_.ToPixels(line.WorldPosition(i).xy());
                low = {std::min(low.x, pixel.x), std::min(low.y, pixel.y)};
                high = {std::max(high.x, pixel.x), std::max(high.y, pixel.y)};
            }
            return {low.x - reach, low.y - reach, high.x - low.x + 2 * reach, high.y - low.y + 2 * reach};
        }
        // A tile map counts as touching the whole screen, so no clip on the screen skips it;
        // DrawTilemap sorts out its cells one by one.
        case Kind::Tilemap:
            return screen;
    }
    return screen;
}

// Draws the items from begin up to but not including end. The clip only leaves out drawings that
// lie wholly outside it; one that crosses its edge is issued in full.
void SdlWorldRenderer::DrawItems(size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
        const Item& item = items_[i];
        if (clip_ && !Intersects(item.bounds, *clip_)) continue;
        switch (item.kind) {
            case Kind::Sprite:
                DrawSprite(*static_cast<const SpriteRenderer*>(item.component));
                break;
            case Kind::Line:
                DrawLine(*static_cast<const LineRenderer*>(item.component));
                break;
            case Kind::Tilemap:
                DrawTilemap(*static_cast<const TilemapRenderer*>(item.component));
                break;
        }
    }
    // Sprites still waiting in the batch must go out before the caller changes the render target
    // or draws something over them.
    if (renderer_) batch_.Flush();
}

void SdlWorldRenderer::DrawQuad(const CachedTexture& texture, Vector2 center, Vector2 size, float degrees,
                                Color color, SDL_RendererFlip flip) {
    const Vector2 pixels = view_.ToPixels(center);
    const Vector2 extent = size * view_.pixelsPerUnit;
    // The rectangle is the unturned one; the rotation is passed separately and turns it about its
    // centre.
    const SDL_FRect target{pixels.x - extent.x / 2, pixels.y - extent.y / 2, extent.x, extent.y};
    stats_.Cover(DrawStats::World, target);
    // The world turns counter-clockwise with y up; SDL turns clockwise with y down.
    if (batchSprites_) {
        batch_.Add(texture, target, -degrees, flip, ToSdlColor(color));
        return;
    }
    Tint(texture.texture, color);
    // The texture may be an atlas page shared with other sprites, so just this raster's part of it
    // is copied.
    const SDL_Rect source = texture.Source();
    sdl::Library().SDL_RenderCopyExF(renderer_, texture.texture, &source, &target, -degrees, nullptr, flip);
    stats_.Call(texture.texture);
}

// The cheap tests come first, so that no texture is asked for on behalf of a sprite that is
// invisible, off the screen or under a cover. The texture is requested by its width in pixels: a
// sprite 2 units wide at 72 pixels per unit asks for 144.
void SdlWorldRenderer::DrawSprite(const SpriteRenderer& sprite) {
    const Vector2 size = sprite.worldSize();
    const Vector2 center = sprite.entity().position().xy();
    if (size.x <= 0 || size.y <= 0 || ShowsNothing(sprite.color)) return;
    const float radius = (size / 2).Magnitude();
    if (!view_.MayShow(center, radius) || Covered(center, radius)) return;
    const CachedTexture texture = textures_.Get(*sprite.sprite.get(), size.x * view_.pixelsPerUnit);
    if (!texture) return;
    DrawQuad(texture, center, size, sprite.entity().rotation(), sprite.color,
             FlipOf(sprite.drawnFlippedX(), sprite.drawnFlippedY()));
}

void SdlWorldRenderer::DrawTilemap(const TilemapRenderer& tilemapRenderer) {
    const Tilemap* tilemap = tilemapRenderer.GetComponent<Tilemap>();
    if (!tilemap || ShowsNothing(tilemapRenderer.color)) return;
    const Entity& entity = tilemap->entity();
    const Vector3 scale = entity.lossyScale();
    // A negative scale mirrors the map: the size takes the absolute value and the flip takes the
    // sign. A cell of width 1 at scale -2 is drawn 2 units wide and flipped in x.
    const Vector2 size{std::fabs(tilemap->cellSize.x * scale.x), std::fabs(tilemap->cellSize.y * scale.y)};
    const float radius = (size / 2).Magnitude();
    const SDL_RendererFlip flip = FlipOf(scale.x < 0, scale.y < 0);
    for (const TileCell& cell : tilemap->cells()) {
        const Vector3Int position{cell.x, cell.y, 0};
        const Vector2 center = tilemap->GetCellCenterWorld(position).xy();
        // Cells off the screen or under a cover are dropped before their tile and texture are
        // looked up, which keeps a large map cheap.
        if (!view_.MayShow(center, radius) || Covered(center, radius)) continue;
        const TileBase* tile = tilemap->GetTile(position);
        if (!tile || !tile->sprite) continue;
        const CachedTexture texture = textures_.Get(*tile->sprite.get(), size.x * view_.pixelsPerUnit);
        if (texture) DrawQuad(texture, center, size, entity.rotation(), tilemapRenderer.color, flip);
    }
}

// Adds one quad as two triangles sharing the diagonal from corner 0 to corner 2. The corners go
// round the quad, and indices are offset by the vertices already there: the second piece starts at
// 4 and adds 4, 5, 6, 4, 6, 7.
void SdlWorldRenderer::AddLinePiece(Vector2 a, Vector2 b, Vector2 halfA, Vector2 halfB, SDL_Color colorA,
                                    SDL_Color colorB) {
    const int first = static_cast<int>(vertices_.size());
    vertices_.push_back({{a.x + halfA.x, a.y + halfA.y}, colorA, {0, 0}});
    vertices_.push_back({{a.x - halfA.x, a.y - halfA.y}, colorA, {0, 0}});
    vertices_.push_back({{b.x - halfB.x, b.y - halfB.y}, colorB, {0, 0}});
    vertices_.push_back({{b.x + halfB.x, b.y + halfB.y}, colorB, {0, 0}});
    for (const int corner : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + corner);
}

void SdlWorldRenderer::DrawLine(const LineRenderer& line) {
    // Software rasterisers walk each triangle's bounding box, which for a long diagonal quad is
    // most of the screen: long segments go as short pieces.
    constexpr float kPiecePixels = 48;
    const int count = line.positionCount();
    if (count < 2 || !renderer_) return;  // no renderer: a forecast, which lines have no part in
    float total = 0;
    for (int i = 1; i < count; ++i)
        total += Vector3::Distance(line.WorldPosition(i - 1), line.WorldPosition(i));
    float travelled = 0;
    vertices_.clear();
    indices_.clear();
    for (int i = 1; i < count; ++i) {
        const Vector2 from = line.WorldPosition(i - 1).xy();
        const Vector2 to = line.WorldPosition(i).xy();
        // t0 and t1 place the segment along the line, so width and colour run over its whole
        // length and not over each segment. In a flat line with segments of 3 and 1 units, the
        // second runs from 0.75 to 1. With widths going from 0.4 to 0.2, it starts 0.25 wide,
        // which at 72 pixels per unit is 9 pixels to either side.
        const float t0 = total > 0 ? travelled / total : 0;
        travelled += Vector2::Distance(from, to);
        const float t1 = total > 0 ? travelled / total : 1;
        const Vector2 a = view_.ToPixels(from);
        const Vector2 along = view_.ToPixels(to) - a;
        const float pixels = along.Magnitude();
        // Two equal points have no direction, and the normal below would divide by zero.
        if (pixels <= 0) continue;
        const Vector2 normal = Vector2{-along.y, along.x} / pixels;
        // A segment of 100 pixels becomes 3 pieces of about 33. One piece's end values are the
        // next one's start values, so width and colour show no step between them.
        const int pieces = std::max(1, static_cast<int>(std::ceil(pixels / kPiecePixels)));
        for (int piece = 0; piece < pieces; ++piece) {
            const float s0 = static_cast<float>(piece) / static_cast<float>(pieces);
            const float s1 = static_cast<float>(piece + 1) / static_cast<float>(pieces);
            const float u0 = Mathf::Lerp(t0, t1, s0);
            const float u1 = Mathf::Lerp(t0, t1, s1);
            const float halfWidth0 =
                Mathf::Lerp(line.startWidth, line.endWidth, u0) * view_.pixelsPerUnit / 2;
            const float halfWidth1 =
                Mathf::Lerp(line.startWidth, line.endWidth, u1) * view_.pixelsPerUnit / 2;
            AddLinePiece(a + along * s0, a + along * s1, normal * halfWidth0, normal * halfWidth1,
                         ToSdlColor(Color::Lerp(line.startColor, line.endColor, u0)),
                         ToSdlColor(Color::Lerp(line.startColor, line.endColor, u1)));
        }
    }
    // With nothing to draw, the sprite batch is left unbroken.
    if (indices_.empty()) return;
    batch_.Flush();  // the sprites drawn before the line stay under it
    sdl::Library().SDL_RenderGeometry(renderer_, nullptr, vertices_.data(),
                                      static_cast<int>(vertices_.size()), indices_.data(),
                                      static_cast<int>(indices_.size()));
    stats_.Call(nullptr);
}

}  // namespace td::sdl
