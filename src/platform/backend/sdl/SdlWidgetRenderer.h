#pragma once
// Draws the screen-space widgets in the event system's drawing order, scaled with their canvas:
// images (stretched, nine-sliced or filled; a plain colour without a sprite), tinted by the state
// of the button they belong to (the disabled look when it is not interactable), and text labels.
// Canvas groups fade everything below them. A widget wholly off the screen (a panel slid out of
// view) is not drawn, so its sprites and labels are rasterised only once they come into view.

#include "platform/backend/sdl/DrawStats.h"
#include "platform/backend/sdl/TextCache.h"
#include "platform/backend/sdl/TextureCache.h"
#include "platform/core/Math.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace td {
class Engine;
class Graphic;
class Image;
class Text;
class UISystem;
}  // namespace td

namespace td::sdl {

class ChangedRects;
struct PictureHash;

class SdlWidgetRenderer {
  public:
    SdlWidgetRenderer(SDL_Renderer* renderer, TextureCache& textures, TextCache& texts, DrawStats& stats);

    void Draw(Engine& engine);
    // The screen rects (SDL's top-left pixels) that widgets drawn now would paint over wholly:
    // images at full alpha of a plain colour or of a sprite without a transparent texel. What the
    // world draws inside one of them is hidden. Loads the textures that draw would.
    void CollectCovers(Engine& engine, std::vector<SDL_FRect>& covers);
    // A hash of what Draw would show now: it changes when a widget's picture does.
    uint64_t Signature(Engine& engine);
    // What Draw would show now, drawing by drawing, to tell what changed; kept for DrawIn.
    void AddDrawings(Engine& engine, ChangedRects& changes);
    // Draws the widgets that show in `clip` (as AddDrawings found them this frame).
    void DrawIn(Engine& engine, const SDL_Rect& clip);

  private:
    struct ButtonTint {
        const Image* image;
        Color color;
    };
    void CollectButtonTints(Engine& engine);
    // Calls `visit(graphic, screen rect, canvas scale, canvas alpha)` for each widget that shows,
    // in drawing order.
    template <typename Visit>
    void ForEachShown(Engine& engine, Visit visit);
    Color ButtonTintOf(const Image& image) const;
    void BeginFrame(Engine& engine);
    // What an image shows this frame: its colour (tints and fades applied), the rect it is drawn
    // in, and how wide its sprite is drawn.
    struct ImageDraw {
        Color color;
        SDL_FRect target;
        float drawnWidth;
        bool sliced;
    };
    ImageDraw DrawOf(const Image& image, Rect screenRect, Vector2 scale, float alpha) const;
    void DrawImage(const Image& image, Rect screenRect, Vector2 scale, float alpha);
    void DrawSliced(const CachedTexture& texture, const Image& image, SDL_FRect target, Vector2 scale);
    void DrawText(const Text& text, Rect screenRect, Vector2 scale, float alpha);
    TextLayout LayoutOf(const Text& text, Rect screenRect, Vector2 scale);
    // Where a label's text of `width` x `height` pixels is drawn in its rect.
    SDL_FRect TextTarget(const Text& text, Rect screenRect, int width, int height) const;
    void HashGraphic(PictureHash& hash, const Graphic& graphic, Rect rect, Vector2 scale, float alpha) const;
    // The screen pixels a widget's drawing may touch.
    SDL_FRect BoundsOf(const Graphic& graphic, Rect rect, Vector2 scale, float alpha);
    SDL_FRect FocusBounds(const UISystem& ui) const;
    float FocusInk() const;
    float FocusGold() const;
    void FillRect(SDL_FRect target, Color color);
    // A frame around the keyboard focus's button: gold inside dark ink, seen on any panel or ground.
    void DrawFocus(const UISystem& ui);
    bool OffScreen(const SDL_FRect& target) const;

    SDL_Renderer* renderer_;
    TextureCache& textures_;
    TextCache& texts_;
    DrawStats& stats_;
    float screenHeight_ = 0;
    SDL_Point output_{};  // the renderer's output size in pixels
    // The images that buttons tint this frame: a button's target graphic, or the image on its own
    // entity when it names none.
    std::vector<ButtonTint> buttonTints_;
    std::vector<SDL_FRect> bounds_;  // of the widgets shown, in drawing order (AddDrawings)
};

}  // namespace td::sdl
