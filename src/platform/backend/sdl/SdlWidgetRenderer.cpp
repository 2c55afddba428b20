/*
 * Turns the UI system's draw list into SDL drawing, and also into what a caller needs to avoid
 * drawing: the areas hidden by opaque images, a hash of the whole picture, and a hash and bounds
 * for each widget. Drawing, covers, signature and change tracking share one walk, ForEachShown, so
 * they agree on which widgets show and in what order. The walk first refreshes the button tints
 * that DrawOf and HashGraphic read. BeginFrame must come before anything that flips rects to SDL's
 * top-left origin or tests against the screen. DrawIn also relies on the bounds that AddDrawings
 * stored, matched to widgets by position in the walk.
 */
#include "platform/backend/sdl/SdlWidgetRenderer.h"
#include "platform/backend/sdl/SdlLibrary.h"

#include "platform/backend/sdl/ChangedRects.h"
#include "platform/backend/sdl/PictureHash.h"
#include "platform/core/Application.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/CanvasGroup.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UISystem.h"

#include <algorithm>
#include <cmath>

namespace td::sdl {
namespace {

// The cuts at a quarter and three quarters sort the anchor's column without comparing floats for
// equality; exactly 0.25 or 0.75 counts as centre.
LineAlign LineAlignOf(TextAnchor anchor) {
    const float column = TextAnchorPoint(anchor).x;
    if (column < 0.25f) return LineAlign::Left;
    return column > 0.75f ? LineAlign::Right : LineAlign::Center;
}

// Works channel by channel, alpha included, so white leaves the other colour unchanged.
// ButtonTintOf relies on that for images without a button.
Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// How far outside the screen a widget must lie to be left out: a label's measured size may differ
// by a pixel from the one it renders at.
constexpr float kOffScreenMargin = 4;

}  // namespace

SdlWidgetRenderer::SdlWidgetRenderer(SDL_Renderer* renderer, TextureCache& textures, TextCache& texts,
                                     DrawStats& stats)
    : renderer_(renderer), textures_(textures), texts_(texts), stats_(stats) {
    buttonTints_.reserve(64);
}

// Rebuilds the list from scratch for each walk. The entries hold plain pointers to images, so they
// must not be used after the entities behind them may have gone.
void SdlWidgetRenderer::CollectButtonTints(Engine& engine) {
    buttonTints_.clear();
    for (const auto& entity : engine.world().entities()) {
        if (!entity->activeInHierarchy()) continue;
        for (const auto& component : entity->components()) {
            const auto* button = dynamic_cast<const Button*>(component.get());
            if (!button || !button->enabled()) continue;
            const Image* target =
                button->targetGraphic ? button->targetGraphic.Get() : entity->GetComponent<Image>();
            // A button that names no target and has no image on its own entity tints nothing.
            if (target) buttonTints_.push_back({target, button->stateColor()});
        }
    }
}

Color SdlWidgetRenderer::ButtonTintOf(const Image& image) const {
    // If several buttons tint the same image, the first one collected wins; their tints are not
    // combined.
    for (const ButtonTint& tint : buttonTints_) {
        if (tint.image == &image) return tint.color;
    }
    return Color::White();
}

template <typename Visit>
void SdlWidgetRenderer::ForEachShown(Engine& engine, Visit visit) {
    // Must run before the visits, because the visitors look up tints through DrawOf and
    // HashGraphic.
    CollectButtonTints(engine);
    const UISystem& ui = engine.ui();
    const bool reducedMotion = Application::Settings().reducedMotion;
    for (const Graphic* graphic : ui.DrawList()) {
        if (graphic->screenFlash && reducedMotion) continue;
        const Entity& entity = graphic->entity();
        const float alpha = CanvasGroup::CombinedAlpha(entity);
        // A widget skipped here takes no place in the walk, so positions count shown widgets
        // rather than entries of the draw list. The button's tint is not looked at yet: an image
        // that its tint makes transparent is still visited, and DrawImage drops it later.
        if (alpha <= 0 || graphic->color.a <= 0) continue;
        visit(*graphic, ui.ScreenRectOf(entity), ui.ScreenScaleOf(entity), alpha);
    }
}

void SdlWidgetRenderer::BeginFrame(Engine& engine) {
    // TopLeftRect needs this height to flip rects, and OffScreen needs the output size set below.
    // Signature can do without both because it hashes the rects before they are flipped.
    screenHeight_ = static_cast<float>(engine.screenHeight());
    // Without a renderer (a forecast) the screen is the engine's.
    if (!renderer_ || sdl::Library().SDL_GetRendererOutputSize(renderer_, &output_.x, &output_.y) != 0)
        output_ = {engine.screenWidth(), engine.screenHeight()};
}

void SdlWidgetRenderer::CollectCovers(Engine& engine, std::vector<SDL_FRect>& covers) {
    covers.clear();
    BeginFrame(engine);
    ForEachShown(engine, [&](const Graphic& graphic, Rect rect, Vector2 scale, float alpha) {
        const auto* image = dynamic_cast<const Image*>(&graphic);
        if (!image) return;
        const ImageDraw draw = DrawOf(*image, rect, scale, alpha);
        // Opacity is judged on the converted 8-bit alpha, after button tint and canvas fade. These
        // cheap tests come before the texture lookup, so an image that is faded or off the screen
        // does not cause a texture to be loaded.
        if (ToSdlColor(draw.color).a != 255 || draw.target.w <= 0 || draw.target.h <= 0 ||
            OffScreen(draw.target))
            return;
        if (image->sprite && !textures_.Get(*image->sprite.get(), draw.drawnWidth).opaque) return;
        covers.push_back(draw.target);
    });
}

// Gathers the values that DrawImage, CollectCovers and BoundsOf must agree on. It reads the tints
// and screen height of the current pass, so call it from inside a walk that followed BeginFrame.
SdlWidgetRenderer::ImageDraw SdlWidgetRenderer::DrawOf(const Image& image, Rect screenRect, Vector2 scale,
                                                       float alpha) const {
    Color color = Multiply(image.color, ButtonTintOf(image));
    color.a *= alpha;
    const SDL_FRect target = TopLeftRect(image.DrawnRect(screenRect), screenHeight_);
    const bool sliced = image.sprite && image.type == ImageType::Sliced && image.sliceBorder > 0;
    // A sliced sprite is drawn at the canvas scale (its borders keep their size), others as wide
    // as their rect.
    const float drawnWidth =
        sliced ? static_cast<float>(image.sprite.pixelSize().x) * scale.x : screenRect.width;
    // For example, a sliced sprite 64 pixels wide at canvas scale 1.5 gives a drawn width of 96,
    // however wide its rect is. Other images use the full rect's width, not the target's: a partly
    // filled bar cuts its piece from a texture made for the whole bar.
    return {color, target, drawnWidth, sliced};
}

void SdlWidgetRenderer::Draw(Engine& engine) {
    BeginFrame(engine);
    ForEachShown(engine, [this](const Graphic& graphic, Rect rect, Vector2 scale, float alpha) {
        if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
            DrawImage(*image, rect, scale, alpha);
        } else if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
            DrawText(*text, rect, scale, alpha);
        }
    });
    // Comes after the widgets so that no widget covers the focus frame.
    DrawFocus(engine.ui());
}

float SdlWidgetRenderer::FocusInk() const {
    return std::max(4.0f, std::round(screenHeight_ / 180));  // 4 px at 720 lines
}

float SdlWidgetRenderer::FocusGold() const {
    return std::max(2.0f, std::round(FocusInk() * 0.6f));
}

void SdlWidgetRenderer::DrawFocus(const UISystem& ui) {
    const Button* focused = ui.focusedButton();
    if (!focused) return;
    const SDL_FRect box = TopLeftRect(ui.ScreenRectOf(focused->entity()), screenHeight_);
    const float ink = FocusInk();
    const float gold = FocusGold();
    // `outset` is how far the band's outer edge lies beyond the button, and `width` is how thick
    // the band is, measured inwards from that edge. The four bars overlap at the corners, which
    // does not show because both colours are opaque.
    const auto frame = [&](float outset, float width, Color color) {
        const SDL_FRect outer{box.x - outset, box.y - outset, box.w + 2 * outset, box.h + 2 * outset};
        FillRect({outer.x, outer.y, outer.w, width}, color);
        FillRect({outer.x, outer.y + outer.h - width, outer.w, width}, color);
        FillRect({outer.x, outer.y, width, outer.h}, color);
        FillRect({outer.x + outer.w - width, outer.y, width, outer.h}, color);
    };
    // The bands lie next to each other outside the button: at 720 lines the gold takes the first 2
    // pixels from its edge and the ink the next 4, so neither covers the button's own picture.
    frame(ink + gold, ink, {0.137f, 0.122f, 0.2f, 1});  // ink
    frame(gold, gold, {1, 0.824f, 0.247f, 1});          // gold
}

// Signature and AddDrawings notice a change through the values added here. A new widget property
// that affects drawing must be added too, or a picture that differs may be taken for the old one.
void SdlWidgetRenderer::HashGraphic(PictureHash& hash, const Graphic& graphic, Rect rect, Vector2 scale,
                                    float alpha) const {
    hash.Add(static_cast<const void*>(&graphic));
    hash.Add(alpha);
    hash.Add(graphic.color);
    hash.Add(Vector2{rect.x, rect.y});
    hash.Add(Vector2{rect.width, rect.height});
    hash.Add(scale);
    if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
        // The drawn rect can differ from the widget's rect, so both are hashed; together with the
        // drawn fraction this catches a fill that moves while the widget stays in place.
        const Rect drawn = image->DrawnRect(rect);
        hash.Add(Vector2{drawn.x, drawn.y});
        hash.Add(Vector2{drawn.width, drawn.height});
        hash.Add(static_cast<const void*>(image->sprite.get()));
        hash.Add(static_cast<int>(image->type));
        hash.Add(image->sliceBorder);
        hash.Add(image->drawnFraction());
        // The tint comes from a button, not from the image's own fields, so a change of button
        // state would be missed without it.
        hash.Add(ButtonTintOf(*image));
    } else if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
        hash.Add(std::string_view(text->text));
        hash.Add(text->fontSize);
        hash.Add(static_cast<int>(text->alignment));
        hash.Add(text->lineSpacing);
    }
}

uint64_t SdlWidgetRenderer::Signature(Engine& engine) {
    PictureHash hash;
    hash.Add(engine.screenWidth());
    hash.Add(engine.screenHeight());
    // LayoutOf reads the text size from the settings rather than from the label, so no label's own
    // hash would show that it changed.
    hash.Add(Application::Settings().textSize);
    ForEachShown(engine, [this, &hash](const Graphic& graphic, Rect rect, Vector2 scale, float alpha) {
        HashGraphic(hash, graphic, rect, scale, alpha);
    });
    // The keyboard focus's frame.
    if (const Button* focused = engine.ui().focusedButton()) {
        const Rect box = engine.ui().ScreenRectOf(focused->entity());
        hash.Add(Vector2{box.x, box.y});
        hash.Add(Vector2{box.width, box.height});
    } else {
        hash.Add(false);
    }
    return hash.value;
}

// Labels are measured through SizeOf instead of fetching their texture, which keeps this usable
// for widgets that will not be drawn. The walk must have followed BeginFrame, since the targets
// are flipped with the screen height.
SDL_FRect SdlWidgetRenderer::BoundsOf(const Graphic& graphic, Rect rect, Vector2 scale, float alpha) {
    SDL_FRect bounds{};
    if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
        bounds = DrawOf(*image, rect, scale, alpha).target;
    } else if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
        const TextSize measured = texts_.SizeOf(text->text, LayoutOf(*text, rect, scale));
        bounds = TextTarget(*text, rect, measured.width, measured.height);
    }
    // Filtering reaches a pixel beyond an image's edge; a label's texture may be a pixel larger
    // than its measure.
    return {bounds.x - kOffScreenMargin, bounds.y - kOffScreenMargin, bounds.w + 2 * kOffScreenMargin,
            bounds.h + 2 * kOffScreenMargin};
}

SDL_FRect SdlWidgetRenderer::FocusBounds(const UISystem& ui) const {
    const Button* focused = ui.focusedButton();
    if (!focused) return {};
    const SDL_FRect box = TopLeftRect(ui.ScreenRectOf(focused->entity()), screenHeight_);
    const float reach = FocusInk() + FocusGold() + kOffScreenMargin;
    return {box.x - reach, box.y - reach, box.w + 2 * reach, box.h + 2 * reach};
}

void SdlWidgetRenderer::AddDrawings(Engine& engine, ChangedRects& changes) {
    BeginFrame(engine);
    bounds_.clear();
    ForEachShown(engine, [&](const Graphic& graphic, Rect rect, Vector2 scale, float alpha) {
        PictureHash hash;
        HashGraphic(hash, graphic, rect, scale, alpha);
        // Two overlapping widgets that swap places look different although neither has changed
        // itself, so the position is part of the hash.
        hash.Add(static_cast<uint64_t>(bounds_.size()));  // its place in the drawing order
        const SDL_FRect bounds = BoundsOf(graphic, rect, scale, alpha);
        bounds_.push_back(bounds);
        changes.Add(&graphic, hash.value, bounds);
    });
    const SDL_FRect focus = FocusBounds(engine.ui());
    PictureHash hash;
    hash.Add(Vector2{focus.x, focus.y});
    hash.Add(Vector2{focus.w, focus.h});
    // The focus frame has no graphic of its own, so the address of `bounds_` serves as its key: it
    // stays the same for this renderer's life and cannot equal a graphic's address. With nothing
    // focused, an empty rect is recorded, so gaining or losing focus counts as a change.
    changes.Add(&bounds_, hash.value, focus);
}

// Must follow AddDrawings with the widgets unchanged in between, as bounds are paired with widgets
// by count alone. `clip` selects the widgets; those selected are drawn whole, and no clip rect is
// set on the renderer here.
void SdlWidgetRenderer::DrawIn(Engine& engine, const SDL_Rect& clip) {
    BeginFrame(engine);
    size_t index = 0;
    ForEachShown(engine, [&](const Graphic& graphic, Rect rect, Vector2 scale, float alpha) {
        const bool shows = index < bounds_.size() && Intersects(bounds_[index], clip);
        // Counted before the early return, because skipped widgets have an entry in `bounds_` too.
        // Counting only the drawn ones would pair later widgets with the wrong bounds.
        ++index;
        if (!shows) return;
        if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
            DrawImage(*image, rect, scale, alpha);
        } else if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
            DrawText(*text, rect, scale, alpha);
        }
    });
    if (Intersects(FocusBounds(engine.ui()), clip)) DrawFocus(engine.ui());
}

// On an output 1280 pixels wide, a target is out from x = 1284 on the right, or once its right
// edge reaches -4 on the left.
bool SdlWidgetRenderer::OffScreen(const SDL_FRect& target) const {
    return target.x >= static_cast<float>(output_.x) + kOffScreenMargin ||
           target.y >= static_cast<float>(output_.y) + kOffScreenMargin ||
           target.x + target.w <= -kOffScreenMargin || target.y + target.h <= -kOffScreenMargin;
}

void SdlWidgetRenderer::FillRect(SDL_FRect target, Color color) {
    // There may be no renderer, as BeginFrame allows; then nothing is drawn or counted.
    if (!renderer_) return;
    const SDL_Color fill = ToSdlColor(color);
    sdl::Library().SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, fill.a);
    sdl::Library().SDL_RenderFillRectF(renderer_, &target);
    stats_.Call(nullptr);
    stats_.Cover(DrawStats::Widgets, target);
}

void SdlWidgetRenderer::DrawImage(const Image& image, Rect screenRect, Vector2 scale, float alpha) {
    const auto [color, target, drawnWidth, sliced] = DrawOf(image, screenRect, scale, alpha);
    if (target.w <= 0 || target.h <= 0) return;
    if (!image.sprite) {
        if (!ShowsNothing(color)) FillRect(target, color);
        return;
    }
    // Wholly transparent (a panel faded out) or off the screen: it changes no pixel.
    if (ShowsNothing(color) || OffScreen(target)) {
        // Tells the cache about the same sprite and width that Get would be given, without asking
        // for a texture to draw.
        textures_.Note(*image.sprite.get(), drawnWidth);
        return;
    }
    const CachedTexture texture = textures_.Get(*image.sprite.get(), drawnWidth);
    if (!texture) return;
    // The texture belongs to the cache and may serve several widgets, so its tint is set before
    // each use.
    Tint(texture.texture, color);
    if (sliced) {
        DrawSliced(texture, image, target, scale);
        return;
    }
    // A partial fill shows the left part of the sprite, not the whole sprite squeezed.
    const int shownWidth =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(texture.width) * image.drawnFraction())));
    // A texture 200 texels wide at a drawn fraction of 0.25 shows its left 50 texels. At least one
    // texel is kept, so a very small fill does not end up with an empty source.
    const SDL_Rect source = texture.Part({0, 0, shownWidth, texture.height});
    sdl::Library().SDL_RenderCopyF(renderer_, texture.texture, &source, &target);
    stats_.Call(texture.texture);
    stats_.Cover(DrawStats::Widgets, target);
}

void SdlWidgetRenderer::DrawSliced(const CachedTexture& texture, const Image& image, SDL_FRect target,
                                   Vector2 scale) {
    // The border is given in the sprite's own pixels, but the texture may be rasterised at another
    // size. A 64-pixel sprite in a 128-texel texture has 2 texels per pixel, so a border of 10
    // takes 20 texels of the source.
    const float texelsPerPixel =
        static_cast<float>(texture.width) / static_cast<float>(image.sprite.pixelSize().x);
    const float sourceBorder =
        std::min({image.sliceBorder * texelsPerPixel, static_cast<float>(texture.width) / 2,
                  static_cast<float>(texture.height) / 2});
    // The smaller of the two scales is used for both directions, which keeps the corners square
    // when the canvas scales unevenly.
    float border = image.sliceBorder * std::min(scale.x, scale.y);
    // Two borders never take more than the whole target: with a border of 15 on a target 20 wide,
    // each side gets 10 and the middle column vanishes.
    border = std::min({border, target.w / 2, target.h / 2});
    const float sourceX[4] = {0, sourceBorder, static_cast<float>(texture.width) - sourceBorder,
                              static_cast<float>(texture.width)};
    const float sourceY[4] = {0, sourceBorder, static_cast<float>(texture.height) - sourceBorder,
                              static_cast<float>(texture.height)};
    const float targetX[4] = {target.x, target.x + border, target.x + target.w - border, target.x + target.w};
    const float targetY[4] = {target.y, target.y + border, target.y + target.h - border, target.y + target.h};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const SDL_Rect source = texture.Part(
                {static_cast<int>(std::lround(sourceX[column])), static_cast<int>(std::lround(sourceY[row])),
                 static_cast<int>(std::lround(sourceX[column + 1] - sourceX[column])),
                 static_cast<int>(std::lround(sourceY[row + 1] - sourceY[row]))});
            // Neighbouring pieces take their shared edge from the same array entry, so they meet
            // without a gap or an overlap.
            const SDL_FRect piece{targetX[column], targetY[row], targetX[column + 1] - targetX[column],
                                  targetY[row + 1] - targetY[row]};
            // Pieces become empty when the borders use up the whole source or target.
            if (source.w <= 0 || source.h <= 0 || piece.w <= 0 || piece.h <= 0) continue;
            sdl::Library().SDL_RenderCopyF(renderer_, texture.texture, &source, &piece);
            stats_.Call(texture.texture);
            stats_.Cover(DrawStats::Widgets, piece);
        }
    }
}

TextLayout SdlWidgetRenderer::LayoutOf(const Text& text, Rect screenRect, Vector2 scale) {
    const TextLayout base{static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale.y)),
                          LineAlignOf(text.alignment), text.lineSpacing};
    // A percentage: at 125, a label of 24 pixels asks for 24 * 125 / 100 = 30, rounded down where
    // it does not divide evenly. The label's rect goes along so that the enlarged text can be
    // fitted to it; at 100 the layout is used as it is.
    const int textSize = Application::Settings().textSize;
    return textSize == 100 ? base
                           : texts_.FittedLayout(text.text, base, base.pixelSize * textSize / 100,
                                                 screenRect.width, screenRect.height);
}

// The anchor shares out the space left over: text 80 wide in a rect 200 wide, anchored at 0.5,
// starts 60 from the left. Text larger than its rect makes that space negative and sticks out,
// equally on both sides when centred.
SDL_FRect SdlWidgetRenderer::TextTarget(const Text& text, Rect screenRect, int width, int height) const {
    const Vector2 anchor = TextAnchorPoint(text.alignment);
    const Vector2 size{static_cast<float>(width), static_cast<float>(height)};
    const Rect block{screenRect.x + (screenRect.width - size.x) * anchor.x,
                     screenRect.y + (screenRect.height - size.y) * anchor.y, size.x, size.y};
    SDL_FRect target = TopLeftRect(block, screenHeight_);
    // Whole pixels keep glyphs sharp.
    target.x = std::round(target.x);
    // Only the position is rounded. The size stays that of the text, so a texture is copied
    // without being scaled.
    target.y = std::round(target.y);
    return target;
}

void SdlWidgetRenderer::DrawText(const Text& text, Rect screenRect, Vector2 scale, float alpha) {
    const TextLayout layout = LayoutOf(text, screenRect, scale);
    // The measured size alone decides whether the label can show, so a hidden or off-screen one
    // returns before its texture is fetched.
    const TextSize measured = texts_.SizeOf(text.text, layout);
    if (measured.width <= 0) return;
    Color color = text.color;
    color.a *= alpha;
    if (ShowsNothing(color) || OffScreen(TextTarget(text, screenRect, measured.width, measured.height)))
        return;
    const CachedTexture texture = texts_.Get(text.text, layout);
    if (!texture) return;
    // Placed again with the texture's real size, which may differ slightly from the measured one;
    // using the measured size would stretch the glyphs.
    const SDL_FRect target = TextTarget(text, screenRect, texture.width, texture.height);
    Tint(texture.texture, color);
    sdl::Library().SDL_RenderCopyF(renderer_, texture.texture, nullptr, &target);
    stats_.Call(texture.texture);
    stats_.Cover(DrawStats::Text, target);
}

}  // namespace td::sdl
