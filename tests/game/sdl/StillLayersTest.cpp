// The window's picture drawn from its still layers' texture, with its sprites in batches from the
// sprite atlas, is the picture drawn layer by layer, and the picture drawn sprite by sprite each
// from a texture of its own: the game's screens at three screen shapes, at their first frame and
// in play, and after the view pans and zooms, a build tile is taken and freed, and the window is
// resized. Three renderers watch the same game, each in a window of SDL's offscreen driver
// (software rendering): one draws every frame with its still layers cached and its sprites
// batched, one draws every layer when compared, and one draws as the window did before batches.

#include "game/GameRegistry.h"

#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
#include "support/RunBinary.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// A window of the offscreen driver with SDL's software renderer and a game renderer on it.
class View {
  public:
    enum class Rendering { Software, Accelerated };
    View(td::Vector2Int size, bool cacheLayers, bool batchSprites = true,
         Rendering rendering = Rendering::Software) {
        window_ = SDL_CreateWindow("still layers", 0, 0, size.x, size.y, SDL_WINDOW_RESIZABLE);
        if (window_)
            renderer_ = SDL_CreateRenderer(
                window_, -1,
                rendering == Rendering::Software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
        if (renderer_) {
            game_ = std::make_unique<td::sdl::SdlRenderer>(renderer_, TD_TEST_CONTENT_DIR, 1.0f);
            game_->CacheLayers(cacheLayers);
            game_->BatchSprites(batchSprites);
        }
    }
    ~View() {
        game_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    bool open() const { return game_ != nullptr; }
    td::sdl::SdlRenderer& renderer() { return *game_; }
    void Resize(td::Vector2Int size) {
        SDL_SetWindowSize(window_, size.x, size.y);
        SDL_PumpEvents();  // the software renderer follows the window's size through its events
    }
    // What a driver that does not keep the window's picture leaves to draw the next frame over: a
    // cleared buffer.
    void LosePicture() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    td::Vector2Int OutputSize() const {
        td::Vector2Int size;
        SDL_GetRendererOutputSize(renderer_, &size.x, &size.y);
        return size;
    }
    std::vector<Uint8> Pixels() const {
        int width = 0;
        int height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        std::vector<Uint8> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
        return pixels;
    }

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<td::sdl::SdlRenderer> game_;
};

class StillLayersTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_VideoInit("offscreen"), 0) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    }
    static void TearDownTestSuite() {
        TTF_Quit();
        SDL_VideoQuit();
    }

    void SetUp() override {
        td::Application::SetPersistentDataPath(dataDir_.path());
        td::Debug::SetStderrEnabled(false);
        td::Engine::SetGameRegistration(&RegisterGameTypes);
    }
    void TearDown() override {
        for (auto& view : views_) view.reset();
        engine_.reset();
        td::Engine::SetGameRegistration(nullptr);
        td::Debug::SetStderrEnabled(true);
    }

    void Open(const std::string& scene, td::Vector2Int size) {
        for (auto& view : views_) view.reset();
        engine_.reset();
        engine_ = std::make_unique<td::Engine>(td::EngineOptions{.contentRoot = TD_TEST_CONTENT_DIR,
                                                                 .screenWidth = size.x,
                                                                 .screenHeight = size.y,
                                                                 .deterministicLoading = true,
                                                                 .seed = 1});
        ASSERT_TRUE(engine_->scenes().LoadSceneNow(scene)) << scene;
        views_[kCached] = std::make_unique<View>(size, true);
        views_[kPlain] = std::make_unique<View>(size, false);
        views_[kAccelerated] = std::make_unique<View>(size, true, true, View::Rendering::Accelerated);
        views_[kUnbatched] = std::make_unique<View>(size, false, false, View::Rendering::Accelerated);
        views_[kSoftwareUnbatched] = std::make_unique<View>(size, false, false);
        for (const auto& view : views_) ASSERT_TRUE(view->open()) << SDL_GetError();
    }
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine_->input().BeginFrame();
            engine_->Frame(kFrame);
        }
    }
    // Frames drawn by both views (so that their sprites' rasters have seen the same draws), long
    // enough for what stands still to be drawn from the cached view's texture.
    void PlayDrawn(int frames) {
        for (int i = 0; i < frames; ++i) {
            Play(1);
            for (const auto& view : views_) view->renderer().Draw(*engine_);
        }
    }
    void Settle() { PlayDrawn(td::sdl::LayerCache::kSteadyFrames + 2); }

    // The views draw the game as it stands; the pixels that differ, as a failure naming them. In
    // software, the cached view's picture is the plain view's exactly. With OpenGL (Mesa's software
    // rasteriser, what a window draws with), the cached and batched picture is the unbatched one
    // within kBatchTolerance in each channel: the atlas's texture coordinates are fractions of a
    // larger texture, so a filtered texel may round the other way. So is the software renderer's
    // batched picture its unbatched one, within kSoftwareTolerance (it draws turned sprites as
    // copies of their own). `batched`:
    // whether to compare the OpenGL pictures, whose surface in the offscreen driver keeps its first
    // size when the window is resized.
    ::testing::AssertionResult SamePicture(const std::string& what, bool batched = true) {
        for (const auto& view : views_) view->renderer().Draw(*engine_);
        const std::vector<Uint8> cached = views_[kCached]->Pixels();
        const std::vector<Uint8> plain = views_[kPlain]->Pixels();
        const std::vector<Uint8> accelerated = views_[kAccelerated]->Pixels();
        const std::vector<Uint8> unbatched = views_[kUnbatched]->Pixels();
        const std::vector<Uint8> softwareUnbatched = views_[kSoftwareUnbatched]->Pixels();
        if (cached.size() != plain.size() || accelerated.size() != unbatched.size() ||
            cached.size() != softwareUnbatched.size())
            return ::testing::AssertionFailure() << what << ": sizes differ";
        size_t differing = 0;
        size_t farApart = 0;
        size_t softwareFarApart = 0;
        int most = 0;
        for (size_t i = 0; i < cached.size(); i += 4) {
            int plainDifference = 0;
            int batchDifference = 0;
            int softwareDifference = 0;
            for (size_t channel = 0; channel < 3; ++channel) {
                plainDifference =
                    std::max(plainDifference, std::abs(cached[i + channel] - plain[i + channel]));
                batchDifference =
                    std::max(batchDifference, std::abs(accelerated[i + channel] - unbatched[i + channel]));
                softwareDifference = std::max(softwareDifference,
                                              std::abs(cached[i + channel] - softwareUnbatched[i + channel]));
            }
            most = std::max(most, batchDifference);
            if (plainDifference > 0) ++differing;
            if (batchDifference > kBatchTolerance) ++farApart;
            if (softwareDifference > kSoftwareTolerance) ++softwareFarApart;
        }
        const size_t pixels = cached.size() / 4;
        if (const char* folder = std::getenv("TD_PICTURES_DIR")) {
            SavePicture(unbatched, std::string(folder) + "/" + what + " before.bmp");
            SavePicture(accelerated, std::string(folder) + "/" + what + " after.bmp");
        }
        if (differing > 0)
            return ::testing::AssertionFailure() << what << ": " << differing << " of " << pixels
                                                 << " pixels differ from the layer by layer picture";
        if (batched && farApart > 0)
            return ::testing::AssertionFailure() << what << ": " << farApart << " of " << pixels
                                                 << " pixels differ from the unbatched picture by more than "
                                                 << kBatchTolerance << " (at most " << most << ")";
        if (softwareFarApart > 0)
            return ::testing::AssertionFailure()
                   << what << ": " << softwareFarApart << " of " << pixels
                   << " pixels of the software renderer's picture differ from its "
                      "unbatched picture by more than "
                   << kSoftwareTolerance;
        return ::testing::AssertionSuccess();
    }

    // With TD_PICTURES_DIR set, the pictures compared are saved there, to be looked at.
    void SavePicture(std::vector<Uint8> pixels, const std::string& file) const {
        const td::Vector2Int size = views_[kAccelerated]->OutputSize();
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size.x, size.y, 32,
                                                                  size.x * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface) SDL_SaveBMP(surface, file.c_str());
        SDL_FreeSurface(surface);
    }

    td::Engine& engine() { return *engine_; }
    // Frames the window drawing with OpenGL drew whole, for any reason.
    size_t WholeFrames() {
        using Whole = td::sdl::SdlRenderer::Whole;
        size_t count = 0;
        for (size_t kind = 0; kind < static_cast<size_t>(Whole::kKinds); ++kind)
            count += acceleratedView().renderer().framesWhole(static_cast<Whole>(kind));
        return count;
    }
    View& cachedView() { return *views_[kCached]; }
    View& plainView() { return *views_[kPlain]; }
    View& acceleratedView() { return *views_[kAccelerated]; }
    void ResizeViews(td::Vector2Int size) {
        for (const auto& view : views_) view->Resize(size);
    }

  private:
    td::test::TempDir dataDir_;
    std::unique_ptr<td::Engine> engine_;
    enum ViewKind { kCached, kPlain, kAccelerated, kUnbatched, kSoftwareUnbatched };
    static constexpr int kBatchTolerance = 2;
    // SDL's software renderer rounds a part of an atlas page scaled, or tinted through its
    // triangles' corners, otherwise than a texture of its own copied: by up to 4 levels, on a
    // few pixels (about 0.01 %).
    static constexpr int kSoftwareTolerance = 4;
    std::array<std::unique_ptr<View>, 5> views_;
};

TEST_F(StillLayersTest, TheScreensLookAsWhenEveryLayerIsDrawn) {
    struct Case {
        const char* scene;
        int framesIn;      // 0: the first frame
        bool stillLayers;  // the world has layers that stand still then
    };
    const Case cases[] = {{"main menu", 0, false}, {"main menu", 300, false}, {"01-01", 0, false},
                          {"01-01", 1200, true},   {"02-05", 0, false},       {"02-05", 1200, true}};
    const td::Vector2Int sizes[] = {{1280, 720}, {2400, 1080}, {1024, 768}};
    for (const Case& c : cases) {
        for (const td::Vector2Int size : sizes) {
            const std::string what =
                fmt::format("{} at {}x{}, frame {}", c.scene, size.x, size.y, c.framesIn);
            Open(c.scene, size);
            Play(c.framesIn);
            // In play, a second of frames drawn only where they changed follows.
            if (c.framesIn > 0) {
                Settle();
                PlayDrawn(60);
            }
            EXPECT_TRUE(SamePicture(what));
            if (c.stillLayers) {
                EXPECT_GE(cachedView().renderer().layers().redraws(), 1u)
                    << what << ": the layers were cached";
                EXPECT_GE(acceleratedView().renderer().framesOfChanges(), 1u)
                    << what << ": frames drew only what changed";
            }
        }
    }
}

TEST_F(StillLayersTest, StillLayersAreDrawnOnceWhileNothingChanges) {
    Open("01-01", {1280, 720});
    Settle();
    const size_t redraws = cachedView().renderer().layers().redraws();
    EXPECT_GE(redraws, 1u);
    PlayDrawn(60);
    EXPECT_EQ(cachedView().renderer().layers().redraws(), redraws) << "the ground and road stood still";
}

td::Entity* FreeBuildTile(td::Engine& engine) {
    for (const auto& entity : engine.world().entities()) {
        const auto* sprite = entity->GetComponent<td::SpriteRenderer>();
        if (entity->activeInHierarchy() && entity->CompareTag("UITile") && sprite && sprite->sprite)
            return entity.get();
    }
    return nullptr;
}

TEST_F(StillLayersTest, ChangesToTheStillLayersAreRedrawn) {
    Open("01-01", {1280, 720});
    Play(120);
    Settle();
    td::Entity* camera = &engine().cameras().main()->entity();
    td::Entity* tile = FreeBuildTile(engine());
    ASSERT_NE(tile, nullptr);
    auto* tileSprite = tile->GetComponent<td::SpriteRenderer>();
    const td::SpriteRef freeTile = tileSprite->sprite;
    const td::Vector3 home = camera->position();
    const float size = engine().cameras().main()->orthographicSize;
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool layersAtOnce = false;  // the layers, long still, are drawn into their texture again at once
        bool moves = false;         // the view moves: the frame at once may be drawn whole
    };
    const Change changes[] = {
        {"the view pans",
         [&] {
             camera->SetLocalPosition(home + td::Vector3{1.5f, -0.75f, 0});
         },
         false, true},
        {"the view zooms in", [&] { engine().cameras().main()->orthographicSize = size * 0.6f; }, false,
         true},
        {"the view goes back",
         [&] {
             camera->SetLocalPosition(home);
             engine().cameras().main()->orthographicSize = size;
         },
         false, true},
        {"a tile is taken", [&] { tileSprite->sprite = td::SpriteRef::Load("Sprites/Map/tile_taken"); },
         true},
        {"the tile is freed", [&] { tileSprite->sprite = freeTile; }},
    };
    for (const Change& change : changes) {
        const size_t stillDrawings = cachedView().renderer().drawingsFromLayers();
        const size_t wholeBefore = WholeFrames();
        change.apply();
        // Right after the change (drawn directly or from a redrawn texture) and once it has stood
        // still long enough to be cached again.
        Play(1);
        EXPECT_TRUE(SamePicture(std::string(change.what) + ", at once"));
        if (change.layersAtOnce) {
            EXPECT_EQ(cachedView().renderer().drawingsFromLayers(), stillDrawings) << change.what;
        }
        // A tile's change redraws its tiles only; the frames after it, while the layers are drawn
        // directly and when they are cached again, draw only what changes.
        const size_t wholeAtOnce = WholeFrames() - wholeBefore;
        EXPECT_LE(wholeAtOnce, change.moves ? 1u : 0u) << change.what << ", at once";
        Settle();
        EXPECT_TRUE(SamePicture(std::string(change.what) + ", once still"));
        EXPECT_EQ(WholeFrames() - wholeBefore, wholeAtOnce) << change.what << ", once still";
    }
}

// A resized window is drawn at its new size, and whether it keeps its picture is checked again
// from the start (the driver's buffers may be new): frames are drawn whole until it is known again.
TEST_F(StillLayersTest, AResizedWindowIsDrawnAtItsNewSize) {
    using Kept = td::sdl::KeptPicture;
    Open("01-01", {1280, 720});
    Settle();
    const Kept& kept = acceleratedView().renderer().keptPicture();
    ASSERT_EQ(kept.state(), Kept::State::Yes);
    for (const td::Vector2Int size : {td::Vector2Int{1024, 768}, td::Vector2Int{1600, 720}}) {
        ResizeViews(size);
        engine().SetScreenSize(size.x, size.y);
        Play(1);
        const std::string what = fmt::format("resized to {}x{}", size.x, size.y);
        const size_t readings = kept.readings();
        EXPECT_TRUE(SamePicture(what + ", at once", false));
        EXPECT_EQ(kept.state(), Kept::State::Unknown) << what;
        Settle();
        EXPECT_TRUE(SamePicture(what + ", once still", false));
        EXPECT_EQ(cachedView().Pixels().size(), static_cast<size_t>(size.x * size.y * 4)) << what;
        // Known again. (SDL's offscreen driver keeps its OpenGL surface at its first size, and
        // the check finds that the window no longer keeps the picture drawn at the new one.)
        EXPECT_NE(kept.state(), Kept::State::Unknown) << what;
        EXPECT_GT(kept.readings(), readings) << what;
    }
}

// The window kept its picture, then its driver stops keeping it (it hands a cleared buffer to
// draw each frame over): within a second of frames the check finds it and every frame is drawn
// whole again, the picture right. Showing the window again checks from the start.
TEST_F(StillLayersTest, AWindowThatStopsKeepingItsPictureGetsWholeFrames) {
    using Kept = td::sdl::KeptPicture;
    using Whole = td::sdl::SdlRenderer::Whole;
    Open("01-01", {1280, 720});
    Settle();
    td::sdl::SdlRenderer& renderer = acceleratedView().renderer();
    ASSERT_EQ(renderer.keptPicture().state(), Kept::State::Yes);
    EXPECT_TRUE(SamePicture("kept"));
    for (int frame = 0;
         frame <= Kept::kFramesBetweenChecks && renderer.keptPicture().state() == Kept::State::Yes; ++frame) {
        acceleratedView().LosePicture();
        PlayDrawn(1);
    }
    EXPECT_EQ(renderer.keptPicture().state(), Kept::State::No);
    const size_t whole = renderer.framesWhole(Whole::NotKept);
    acceleratedView().LosePicture();
    EXPECT_TRUE(SamePicture("no longer kept"));
    EXPECT_EQ(renderer.framesWhole(Whole::NotKept), whole + 1);
    // Shown again, the window is checked again, and keeps its picture once more.
    renderer.RecheckKeptPicture();
    Settle();
    EXPECT_EQ(renderer.keptPicture().state(), Kept::State::Yes);
    EXPECT_TRUE(SamePicture("kept again"));
}

// An image of the HUD made a plain opaque panel over the world: what it hides is not drawn (the
// screen covered whole, not even the ground nor a clear), and the picture is the same. The view
// drawing every layer shows what the world's drawings cost.
TEST_F(StillLayersTest, WhatAnOpaquePanelHidesIsNotDrawn) {
    Open("02-05", {1280, 720});
    Play(600);
    Settle();
    td::Image* panel = nullptr;
    for (const auto& entity : engine().world().entities()) {
        const td::Entity* parent = entity->parent();
        auto* image = entity->GetComponent<td::Image>();
        if (entity->activeInHierarchy() && image && parent && parent->GetComponent<td::Canvas>())
            panel = image;
    }
    ASSERT_NE(panel, nullptr);
    const td::sdl::DrawStats open = plainView().renderer().stats();
    ASSERT_GT(open.pixels[td::sdl::DrawStats::World], 0);
    panel->sprite = td::SpriteRef();
    panel->color = {0.2f, 0.3f, 0.4f, 1};
    auto* rect = panel->GetComponent<td::RectTransform>();
    rect->anchorMin = td::Vector2{0, 0};
    rect->anchorMax = td::Vector2{0.5f, 1};
    rect->sizeDelta = td::Vector2{0, 0};
    rect->SetAnchoredPosition({0, 0});
    PlayDrawn(1);
    EXPECT_TRUE(SamePicture("half the screen under a panel"));
    const td::sdl::DrawStats half = plainView().renderer().stats();
    EXPECT_LT(half.pixels[td::sdl::DrawStats::World], open.pixels[td::sdl::DrawStats::World]);
    rect->anchorMax = td::Vector2{1, 1};
    PlayDrawn(1);
    EXPECT_TRUE(SamePicture("the screen under a panel"));
    const td::sdl::DrawStats covered = cachedView().renderer().stats();
    EXPECT_EQ(covered.pixels[td::sdl::DrawStats::World], 0);
    EXPECT_EQ(covered.pixels[td::sdl::DrawStats::StillLayers], 0);
    EXPECT_EQ(covered.pixels[td::sdl::DrawStats::Clear], 0);
}

}  // namespace
}  // namespace game::test
