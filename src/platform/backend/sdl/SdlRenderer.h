#pragma once
// One drawn frame: the main camera's background and world, the widgets, then the overlay pass.
// Owns the texture and text caches; after the first frames of a scene nothing is created per
// frame (the caches count what they create).

#include "platform/backend/sdl/ChangedRects.h"
#include "platform/backend/sdl/KeptPicture.h"
#include "platform/backend/sdl/SdlWidgetRenderer.h"
#include "platform/backend/sdl/SdlWorldRenderer.h"
#include "platform/backend/sdl/TextCache.h"
#include "platform/backend/sdl/TextureCache.h"

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace td {
class Engine;
}

namespace td::sdl {

class SdlRenderer {
  public:
    // `displayScale`: window pixels per window point (above 1 on high-density displays).
    SdlRenderer(SDL_Renderer* renderer, const std::filesystem::path& contentRoot, float displayScale);

    void Draw(Engine& engine);
    // Draws the frame only when it would show something else than the last one drawn, or after
    // Invalidate; whether it drew (when not, the window still shows the last frame).
    bool DrawIfChanged(Engine& engine);
    // The next DrawIfChanged draws: the window's picture was lost (exposed, resized) or the
    // renderer's textures were (`targetsLost`: SDL reset its render targets).
    void Invalidate(bool targetsLost = false);
    // Invalidate, and whether the window keeps its picture is checked again from the start: it
    // was resized, shown again, restored or moved to another display, or its renderer was reset,
    // any of which may change how the driver shows its pictures. (A frame drawn at another size
    // than the one before checks again by itself.)
    void RecheckKeptPicture(bool targetsLost = false);
    // Whether the window keeps its picture, and the checks made of it.
    const KeptPicture& keptPicture() const { return kept_; }
    // Whether still world layers are drawn from a texture (see LayerCache); on by default.
    void CacheLayers(bool on) { world_.CacheLayers(on); }
    // Whether sprites share the atlas's textures and the world's are drawn in batches (on by
    // default); off, each sprite has a texture of its own and a copy of its own. Set before the
    // first draw.
    void BatchSprites(bool on) {
        textures_.UseAtlas(on);
        world_.BatchSprites(on);
    }
    // What the last frame drawn asked of the renderer.
    const DrawStats& stats() const { return stats_; }
    // Whether a frame may draw only what changed when the window keeps its picture (on by
    // default; off, every frame is drawn whole).
    void DrawChangesOnly(bool on) {
        if (!on) kept_.Never();
    }
    // Frames that drew only what changed over the picture before.
    size_t framesOfChanges() const { return framesOfChanges_; }
    // Why a frame was drawn whole, the first reason that holds, in this order.
    enum class Whole : uint8_t {
        Asked,        // the first frame, the window's picture lost, a screenshot
        Unknown,      // whether the window keeps its picture is still being checked
        NotKept,      // the window does not keep it (or frames of changes only are off)
        NewSize,      // no frame before at this screen size
        Overlay,      // an overlay is drawn now or was before
        MostChanged,  // more than kMostChangedShare of the screen changed
        kKinds
    };
    static const char* WholeName(Whole why);
    // Frames drawn whole, by why.
    size_t framesWhole(Whole why) const { return framesWhole_[static_cast<size_t>(why)]; }
    // Each frame drawn whole is logged with why (for a benchmark or a developer's run).
    void LogWholeFrames(bool on) { logWhole_ = on; }
    const LayerCache& layers() const { return world_.layers(); }
    size_t drawingsFromLayers() const { return world_.drawingsFromLayers(); }
    // The vector sprites a draw of `engine` as it stands would rasterise, each at the size the draw
    // would make it: those of the world seen by the main camera and of the widgets on the screen.
    // Draws nothing, needs no renderer and touches nothing of SDL's but its error text; texts and
    // the overlay (made in a frame) are left out.
    static std::vector<RasterRequest> Forecast(Engine& engine, float displayScale);
    // Rasters made ahead for the sprites' textures to take, or null (see TextureCache::UseRasters).
    void UseRasters(SpriteRasters* rasters) { textures_.UseRasters(rasters); }

    // Textures made since the start, sprites and text together.
    size_t texturesCreated() const { return textures_.created() + texts_.created(); }
    const TextureCache& textures() const { return textures_; }
    const TextCache& texts() const { return texts_; }

    // Where text fonts are looked for, in order: the content's Fonts/DejaVuSans.ttf, then the
    // system's DejaVu Sans.
    static std::vector<std::filesystem::path> FontFiles(const std::filesystem::path& contentRoot);

  private:
    void DrawOverlay(Engine& engine);
    uint64_t OverlaySignature(Engine& engine) const;
    // Draws the frame whose world Prepare gathered: whole, or only what changed since the last.
    void DrawPrepared(Engine& engine);
    void DrawWhole(Engine& engine, bool camera, bool worldShown);
    void DrawChanges(Engine& engine, bool camera, bool worldShown);
    void FillBlack(const SDL_Rect& rect);
    // Why the frame is drawn whole, or nothing when it may draw only what changed.
    std::optional<Whole> WhyWhole(bool comparable, bool overlay) const;
    void CountWhole(Whole why);

    SDL_Renderer* renderer_;
    DrawStats stats_;
    TextureCache textures_;
    TextCache texts_;
    SdlWorldRenderer world_;
    SdlWidgetRenderer widgets_;
    std::vector<SDL_FRect> covers_;  // of the widgets, over the world
    // Above this share of the screen changed, the frame is drawn whole.
    static constexpr double kMostChangedShare = 0.5;
    ChangedRects changes_;
    KeptPicture kept_;
    bool wholeNext_ = true;
    size_t framesOfChanges_ = 0;
    std::array<size_t, static_cast<size_t>(Whole::kKinds)> framesWhole_{};
    bool logWhole_ = false;
    uint64_t framesDrawn_ = 0;
    bool overlayBefore_ = false;
    uint64_t drawn_ = 0;  // the signature of the last frame drawn
    bool stale_ = true;
};

}  // namespace td::sdl
