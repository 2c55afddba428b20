#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/backend/sdl/SdlLibrary.h"

#include "platform/backend/sdl/PictureHash.h"
#include "platform/core/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"
#include "platform/render/Overlay.h"

namespace td::sdl {

std::vector<std::filesystem::path> SdlRenderer::FontFiles(const std::filesystem::path& contentRoot) {
    return {contentRoot / "Fonts" / "DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, const std::filesystem::path& contentRoot, float displayScale)
    : renderer_(renderer),
      textures_(renderer, displayScale),
      texts_(renderer, FontFiles(contentRoot)),
      world_(renderer, textures_, stats_),
      widgets_(renderer, textures_, texts_, stats_),
      kept_(renderer) {
#ifdef __EMSCRIPTEN__
    kept_.Never();  // a page's canvas is cleared once shown
#endif
    // SDL's software renderer rounds a scaled copy cut by a clip otherwise than the whole copy.
    SDL_RendererInfo info{};
    if (!renderer_ || sdl::Library().SDL_GetRendererInfo(renderer_, &info) != 0 ||
        (info.flags & SDL_RENDERER_SOFTWARE) != 0)
        kept_.Never();
}

std::vector<RasterRequest> SdlRenderer::Forecast(Engine& engine, float displayScale) {
    TextureCache textures(nullptr, displayScale);
    TextCache texts;
    DrawStats stats;
    SdlWorldRenderer world(nullptr, textures, stats);
    SdlWidgetRenderer widgets(nullptr, textures, texts, stats);
    if (const Camera* camera = engine.cameras().main()) world.Draw(engine, *camera);
    widgets.Draw(engine);
    return textures.Forecast();
}

void SdlRenderer::Draw(Engine& engine) {
    if (const Camera* camera = engine.cameras().main()) world_.Prepare(engine, *camera);
    DrawPrepared(engine);
}

bool SdlRenderer::DrawIfChanged(Engine& engine) {
    PictureHash frame;
    const Camera* camera = engine.cameras().main();
    frame.Add(static_cast<const void*>(camera));
    if (camera) frame.Add(world_.Prepare(engine, *camera));
    frame.Add(widgets_.Signature(engine));
    frame.Add(OverlaySignature(engine));
    // A checking pixel drawn last is drawn over by the next frame, changed or not.
    if (!stale_ && !kept_.marked() && frame.value == drawn_) return false;
    DrawPrepared(engine);
    drawn_ = frame.value;
    stale_ = false;
    return true;
}

void SdlRenderer::Invalidate(bool targetsLost) {
    stale_ = true;
    wholeNext_ = true;
    if (targetsLost) world_.TargetsLost();
}

void SdlRenderer::RecheckKeptPicture(bool targetsLost) {
    kept_.Recheck();
    Invalidate(targetsLost);
}

uint64_t SdlRenderer::OverlaySignature(Engine& engine) const {
    PictureHash hash;
    for (const OverlayCommand& command : engine.overlay().commands()) {
        hash.Add(static_cast<int>(command.kind));
        hash.Add(Vector2{command.screenRect.x, command.screenRect.y});
        hash.Add(Vector2{command.screenRect.width, command.screenRect.height});
        hash.Add(command.color);
        hash.Add(static_cast<const void*>(command.sprite.get()));
    }
    return hash.value;
}

void SdlRenderer::DrawPrepared(Engine& engine) {
    SDL_Point output{};
    sdl::Library().SDL_GetRendererOutputSize(renderer_, &output.x, &output.y);
    stats_.Begin(output);
    // A frame drawn whole on purpose (the first, one after the window's picture was lost, one to
    // be saved as a screenshot) shows no checking pixel.
    const bool invalidated = wholeNext_;
    // The checking pixel the frame before left is painted over with its tile.
    const bool markShown = kept_.marked();
    kept_.BeforeFrame(output);
    sdl::Library().SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const Camera* camera = engine.cameras().main();
    bool worldShown = false;
    if (camera) {
        widgets_.CollectCovers(engine, covers_);
        worldShown = !world_.HiddenUnder(covers_);
        if (worldShown) world_.PrepareLayers();
    }
    // What changed is worked out only where a frame may draw it alone.
    bool comparable = false;
    if (kept_.state() != KeptPicture::State::No) {
        changes_.Begin(output);
        if (worldShown) world_.AddDrawings(changes_);
        widgets_.AddDrawings(engine, changes_);
        // (As a drawing of its own in every frame that paints one over: the reading's number.)
        if (markShown) changes_.Add(&kept_, kept_.readings(), KeptPicture::Corner());
        comparable = changes_.Compare();
    }
    const bool overlay = !engine.overlay().commands().empty();
    if (const std::optional<Whole> why = WhyWhole(comparable, overlay)) {
        CountWhole(*why);
        DrawWhole(engine, camera != nullptr, worldShown);
    } else {
        ++framesOfChanges_;
        DrawChanges(engine, camera != nullptr, worldShown);
    }
    ++framesDrawn_;
    wholeNext_ = false;
    overlayBefore_ = overlay;
    texts_.EndFrame();
    if (!invalidated) kept_.AfterFrame();
}

// Only what changed is drawn again over the last picture when the window keeps it and no overlay is
// drawn now or was before (it may cover anything).
std::optional<SdlRenderer::Whole> SdlRenderer::WhyWhole(bool comparable, bool overlay) const {
    if (wholeNext_) return Whole::Asked;
    if (kept_.state() == KeptPicture::State::Unknown) return Whole::Unknown;
    if (kept_.state() == KeptPicture::State::No) return Whole::NotKept;
    if (!comparable) return Whole::NewSize;
    if (overlay || overlayBefore_) return Whole::Overlay;
    if (changes_.share() > kMostChangedShare) return Whole::MostChanged;
    return std::nullopt;
}

const char* SdlRenderer::WholeName(Whole why) {
    static constexpr std::array<const char*, static_cast<size_t>(Whole::kKinds)> kNames = {
        "asked", "keeping unknown", "not kept", "new size", "overlay", "most changed"};
    return kNames[static_cast<size_t>(why)];
}

void SdlRenderer::CountWhole(Whole why) {
    ++framesWhole_[static_cast<size_t>(why)];
    if (logWhole_)
        Debug::Log(fmt::format("frame {} drawn whole: {} ({:.1f} % of the screen changed)", framesDrawn_,
                               WholeName(why), changes_.share() * 100));
}

void SdlRenderer::DrawWhole(Engine& engine, bool camera, bool worldShown) {
    if (camera) {
        if (worldShown) world_.DrawFrom(covers_, nullptr);  // the camera's background first
    } else {
        sdl::Library().SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        sdl::Library().SDL_RenderClear(renderer_);
        stats_.Call(nullptr, true);
        SDL_Point output{};
        sdl::Library().SDL_GetRendererOutputSize(renderer_, &output.x, &output.y);
        stats_.Cover(DrawStats::Clear, {0, 0, static_cast<float>(output.x), static_cast<float>(output.y)});
    }
    widgets_.Draw(engine);
    DrawOverlay(engine);
}

void SdlRenderer::DrawChanges(Engine& engine, bool camera, bool worldShown) {
    for (const SDL_Rect& rect : changes_.rects()) {
        sdl::Library().SDL_RenderSetClipRect(renderer_, &rect);
        stats_.Clip(&rect);
        if (worldShown) {
            world_.DrawFrom(covers_, &rect);
        } else if (!camera) {
            FillBlack(rect);
        }  // else the world is under a panel that covers the screen
        widgets_.DrawIn(engine, rect);
    }
    sdl::Library().SDL_RenderSetClipRect(renderer_, nullptr);
    stats_.Clip(nullptr);
}

void SdlRenderer::FillBlack(const SDL_Rect& rect) {
    FillOpaque(renderer_, {0, 0, 0, 255}, rect);  // what the whole frame's clear leaves
    stats_.Call(nullptr);
    stats_.Cover(DrawStats::Clear, ToFRect(rect));
}

void SdlRenderer::DrawOverlay(Engine& engine) {
    for (const OverlayCommand& command : engine.overlay().commands()) {
        const SDL_FRect target = ToSdlRect(command.screenRect);
        if (ShowsNothing(command.color) || target.w <= 0 || target.h <= 0) continue;
        if (command.kind == OverlayCommand::Kind::Rect) {
            const SDL_Color fill = ToSdlColor(command.color);
            sdl::Library().SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, fill.a);
            sdl::Library().SDL_RenderFillRectF(renderer_, &target);
            stats_.Call(nullptr);
            stats_.Cover(DrawStats::Overlay, target);
            continue;
        }
        if (!command.sprite) continue;
        const CachedTexture texture = textures_.Get(*command.sprite.get(), target.w);
        if (!texture) continue;
        Tint(texture.texture, command.color);
        const SDL_Rect source = texture.Source();
        sdl::Library().SDL_RenderCopyF(renderer_, texture.texture, &source, &target);
        stats_.Call(texture.texture);
        stats_.Cover(DrawStats::Overlay, target);
    }
}

}  // namespace td::sdl
