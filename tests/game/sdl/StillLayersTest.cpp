// The window's picture drawn from its still layers' texture is the picture drawn layer by layer:
// the game's screens at three screen shapes, at their first frame and in play, and after the view
// pans and zooms, a build tile is taken and freed, and the window is resized. Two renderers watch
// the same game, each in a window of SDL's offscreen driver (software rendering): one draws every
// frame with its still layers cached, the other draws every layer when compared.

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
#include "support/RunBinary.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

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
    View(td::Vector2Int size, bool cacheLayers) {
        window_ = SDL_CreateWindow("still layers", 0, 0, size.x, size.y, SDL_WINDOW_RESIZABLE);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (renderer_) {
            game_ = std::make_unique<td::sdl::SdlRenderer>(renderer_, TD_TEST_CONTENT_DIR, 1.0f);
            game_->CacheLayers(cacheLayers);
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
        cached_.reset();
        plain_.reset();
        engine_.reset();
        td::Engine::SetGameRegistration(nullptr);
        td::Debug::SetStderrEnabled(true);
    }

    void Open(const std::string& scene, td::Vector2Int size) {
        cached_.reset();
        plain_.reset();
        engine_.reset();
        engine_ = std::make_unique<td::Engine>(td::EngineOptions{.contentRoot = TD_TEST_CONTENT_DIR,
                                                                 .screenWidth = size.x,
                                                                 .screenHeight = size.y,
                                                                 .deterministicLoading = true,
                                                                 .seed = 1});
        ASSERT_TRUE(engine_->scenes().LoadSceneNow(scene)) << scene;
        cached_ = std::make_unique<View>(size, true);
        plain_ = std::make_unique<View>(size, false);
        ASSERT_TRUE(cached_->open() && plain_->open()) << SDL_GetError();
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
            cached_->renderer().Draw(*engine_);
            plain_->renderer().Draw(*engine_);
        }
    }
    void Settle() { PlayDrawn(td::sdl::LayerCache::kSteadyFrames + 2); }

    // Both views draw the game as it stands; the pixels that differ, as a failure naming them.
    ::testing::AssertionResult SamePicture(const std::string& what) {
        cached_->renderer().Draw(*engine_);
        plain_->renderer().Draw(*engine_);
        const std::vector<Uint8> cached = cached_->Pixels();
        const std::vector<Uint8> plain = plain_->Pixels();
        if (cached.size() != plain.size()) return ::testing::AssertionFailure() << what << ": sizes differ";
        size_t differing = 0;
        for (size_t i = 0; i < cached.size(); i += 4) {
            for (size_t channel = 0; channel < 3; ++channel) {
                if (cached[i + channel] != plain[i + channel]) {
                    ++differing;
                    break;
                }
            }
        }
        if (differing == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << what << ": " << differing << " of " << cached.size() / 4 << " pixels differ";
    }

    td::Engine& engine() { return *engine_; }
    View& cachedView() { return *cached_; }
    View& plainView() { return *plain_; }

  private:
    td::test::TempDir dataDir_;
    std::unique_ptr<td::Engine> engine_;
    std::unique_ptr<View> cached_;
    std::unique_ptr<View> plain_;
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
            if (c.framesIn > 0) Settle();
            EXPECT_TRUE(SamePicture(what));
            if (c.stillLayers) {
                EXPECT_GE(cachedView().renderer().layers().redraws(), 1u)
                    << what << ": the layers were cached";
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
    };
    const Change changes[] = {
        {"the view pans",
         [&] {
             camera->SetLocalPosition(home + td::Vector3{1.5f, -0.75f, 0});
         }},
        {"the view zooms in", [&] { engine().cameras().main()->orthographicSize = size * 0.6f; }},
        {"the view goes back",
         [&] {
             camera->SetLocalPosition(home);
             engine().cameras().main()->orthographicSize = size;
         }},
        {"a tile is taken", [&] { tileSprite->sprite = td::SpriteRef::Load("Sprites/Map/tile_taken"); }},
        {"the tile is freed", [&] { tileSprite->sprite = freeTile; }},
    };
    for (const Change& change : changes) {
        change.apply();
        // Right after the change (drawn directly or from a redrawn texture) and once it has stood
        // still long enough to be cached again.
        Play(1);
        EXPECT_TRUE(SamePicture(std::string(change.what) + ", at once"));
        Settle();
        EXPECT_TRUE(SamePicture(std::string(change.what) + ", once still"));
    }
}

TEST_F(StillLayersTest, AResizedWindowIsDrawnAtItsNewSize) {
    Open("01-01", {1280, 720});
    Settle();
    for (const td::Vector2Int size : {td::Vector2Int{1024, 768}, td::Vector2Int{1600, 720}}) {
        cachedView().Resize(size);
        plainView().Resize(size);
        engine().SetScreenSize(size.x, size.y);
        Play(1);
        const std::string what = fmt::format("resized to {}x{}", size.x, size.y);
        EXPECT_TRUE(SamePicture(what + ", at once"));
        Settle();
        EXPECT_TRUE(SamePicture(what + ", once still"));
        EXPECT_EQ(cachedView().Pixels().size(), static_cast<size_t>(size.x * size.y * 4)) << what;
    }
}

}  // namespace
}  // namespace game::test
