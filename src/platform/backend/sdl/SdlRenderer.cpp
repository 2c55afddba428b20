#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/backend/sdl/SdlLibrary.h"

#include "platform/backend/sdl/PictureHash.h"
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
      widgets_(renderer, textures_, texts_, stats_) {}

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
    if (!stale_ && frame.value == drawn_) return false;
    DrawPrepared(engine);
    drawn_ = frame.value;
    stale_ = false;
    return true;
}

void SdlRenderer::Invalidate(bool targetsLost) {
    stale_ = true;
    if (targetsLost) world_.TargetsLost();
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
    sdl::Library().SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (engine.cameras().main()) {
        widgets_.CollectCovers(engine, covers_);
        world_.DrawPrepared(covers_);  // the camera's background first
    } else {
        sdl::Library().SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        sdl::Library().SDL_RenderClear(renderer_);
        stats_.Call(nullptr, true);
        stats_.Cover(DrawStats::Clear, {0, 0, static_cast<float>(output.x), static_cast<float>(output.y)});
    }
    widgets_.Draw(engine);
    DrawOverlay(engine);
    texts_.EndFrame();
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
