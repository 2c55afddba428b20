// The window backend drawing a busy frame: 600 sprites (turning, so every one is a rotated copy),
// 60 lines and 40 text labels that do not change. Reports the CPU time of drawing and presenting
// a frame, the textures created per frame (0 once showing) and the C++ allocations per frame.
//
// Under a display (xvfb-run) it draws into a real window with SDL's software renderer; without
// one, into a software surface with the same renderer code.

#include "AllocationCounter.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

namespace td::bench {
namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSprites = 600;
constexpr int kLines = 60;
constexpr int kLabels = 40;

void BuildScene(Engine& engine) {
    World& world = engine.world();
    Entity* cameraEntity = world.CreateEntity("Main Camera");
    cameraEntity->SetTag("MainCamera");
    cameraEntity->SetLocalPosition({0, 0, -10});
    cameraEntity->AddComponent<Camera>()->orthographicSize = 6;

    constexpr std::array<const char*, 6> kSpritePaths = {
        "Sprites/Turrets/machinegun_base", "Sprites/Turrets/machinegun_head", "Sprites/Enemies/ground_0",
        "Sprites/Enemies/ground_1",        "Sprites/Enemies/air_0",           "Sprites/Items/coin"};
    for (int i = 0; i < kSprites; ++i) {
        Entity* entity = world.CreateEntity("Sprite");
        // Thirty columns by twenty rows, from (-10.5, -5.5) to (9.8, 4.95). Sprite 95 is in column
        // 5, row 3, at (-7, -3.85).
        entity->SetLocalPosition(
            {static_cast<float>(i % 30) * 0.7f - 10.5f, static_cast<float>(i / 30) * 0.55f - 5.5f, 0});
        // 37 and 360 share no factor, so the first 360 sprites all get different whole-number
        // angles before the sequence repeats; sprite 10 gets 370 % 360 = 10.
        entity->SetLocalRotation(static_cast<float>(i * 37 % 360));
        auto* sprite = entity->AddComponent<SpriteRenderer>();
        sprite->sprite = SpriteRef::Load(kSpritePaths[static_cast<size_t>(i) % kSpritePaths.size()]);
        // Orders 0 to 3 alternate from sprite to sprite, so creation order is not sorting order;
        // the lines use 5, beyond all of them.
        sprite->sortingOrder = i % 4;
    }
    for (int i = 0; i < kLines; ++i) {
        auto* line = world.CreateEntity("Line")->AddComponent<LineRenderer>();
        const float y = static_cast<float>(i) * 0.2f - 6.0f;
        line->positions = {{-10, y, 0}, {10, -y, 0}};
        line->startWidth = line->endWidth = 0.08f;
        line->startColor = line->endColor = {0.37f, 0.9f, 0.96f, 1};
        line->sortingOrder = 5;
    }
    Entity* canvas = world.CreateEntity("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    for (int i = 0; i < kLabels; ++i) {
        Entity* label = world.CreateEntity("Label", canvas);
        auto* rect = label->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = {0, 1};
        rect->pivot = {0, 1};
        rect->sizeDelta = {300, 30};
        // Four columns by ten rows, with y growing more negative row by row. Label 39 is in column
        // 3, row 9, at (970, -640).
        label->SetLocalPosition(
            {static_cast<float>(i % 4) * 320 + 10, -static_cast<float>(i / 4) * 70 - 10, 0});
        auto* text = label->AddComponent<Text>();
        // The index makes each string different, so no two labels share a text. Label 3 reads 450
        // monedas.
        text->text = "Label " + std::to_string(i) + ": ¡JUEGA! " + std::to_string(i * 150) + " monedas";
        text->fontSize = 22;
        text->color = Color::White();
    }
}

// A software renderer on a window when there is a display, else on a surface.
class Target {
  public:
    // The flag only affects the window. If opening it fails, the fallback is a software renderer
    // whatever was asked for, so both benchmark arguments then measure the same kind of target.
    explicit Target(bool software) {
        std::string error;
        if (window_.Open({.width = kWidth, .height = kHeight, .forceSoftwareRenderer = software}, error)) {
            // Borrowed from window_, which is why the destructor leaves this renderer alone.
            renderer_ = window_.renderer();
            label_ = std::string("window, ") + window_.rendererName() + " renderer";
            return;
        }
        TTF_Init();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        label_ = "no display: software surface";
    }
    ~Target() {
        // A surface exists only on the fallback path, so it also tells whether the renderer is
        // this object's to destroy. The renderer goes first because it draws into the surface.
        if (surface_) {
            SDL_DestroyRenderer(renderer_);
            SDL_FreeSurface(surface_);
            TTF_Quit();
        }
    }
    // A copy would destroy the same renderer and surface a second time.
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    const std::string& label() const { return label_; }
    void Present() const {
        // A surface has nothing to show, so on the fallback path the measured time is drawing
        // alone.
        if (!surface_) window_.Present();
    }

  private:
    sdl::SdlWindow window_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string label_;
};

void BM_SdlDrawFrame(benchmark::State& state) {
    Engine engine(EngineOptions{
        .contentRoot = TD_BENCH_CONTENT_DIR, .screenWidth = kWidth, .screenHeight = kHeight, .seed = 3});
    BuildScene(engine);
    // Argument 0 forces the software renderer; argument 1 leaves the choice to the window. The
    // label set at the end records which one was used.
    Target target(state.range(0) == 0);
    if (!target.renderer()) {
        state.SkipWithError("no renderer");
        return;
    }
    // Declared after the target so that it is destroyed first, while the SDL renderer it was given
    // still exists.
    sdl::SdlRenderer renderer(target.renderer(), TD_BENCH_CONTENT_DIR, 1.0f);
    // These frames run the engine as well as drawing, so first-time work is done before the
    // texture count is taken. The measured loop never advances the engine, so it draws the same
    // scene each time.
    for (int i = 0; i < 3; ++i) {
        engine.input().BeginFrame();
        engine.Frame(1.0 / 60);
        renderer.Draw(engine);
        target.Present();
    }
    const size_t texturesBefore = renderer.texturesCreated();
    uint64_t allocations = 0;
    for (auto _ : state) {
        // The count brackets drawing only, so allocations made while presenting are left out
        // although its time is measured. What SDL takes straight from malloc is not counted
        // either, since only operator new is replaced.
        const uint64_t before = AllocationCount();
        renderer.Draw(engine);
        allocations += AllocationCount() - before;
        target.Present();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["sprites"] = kSprites;
    state.counters["lines"] = kLines;
    state.counters["labels"] = kLabels;
    // Only textures made since the warm-up count, so a steady scene gives 0 if every texture is
    // reused.
    state.counters["textures_per_frame"] =
        static_cast<double>(renderer.texturesCreated() - texturesBefore) / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    state.SetLabel(target.label());
}
// Each argument runs for at least two seconds, and the number of frames follows from that.
BENCHMARK(BM_SdlDrawFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace td::bench
