#pragma once
// The engine context for one run: owns the world, the clocks and every engine service, and runs
// the frame in the order of the house plan. One Engine exists at a time; Engine::Get() reaches it.

#include "platform/core/Screen.h"
#include "platform/core/Time.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace td {

class World;
class RoutineScheduler;
class DelayedCalls;
class Registry;
class Resources;
class SceneManager;
class Physics2D;
class Input;
class TweenSystem;
class AudioSystem;
class UISystem;
class Overlay;
class Random;
class Cameras;
class SpriteCache;
class AdvertisingService;
// Defined with the local advertising service (ads/LocalAdsBehaviour.h).
enum class LocalAdsBehaviour : uint8_t;

struct EngineOptions {
    std::filesystem::path contentRoot;
    int screenWidth = 1280;
    int screenHeight = 720;
    // Scene loads finish in the frame they were asked for (headless runs are reproducible).
    bool deterministicLoading = true;
    // Every value is a seed, 0 too (a run given one plays the same every time); none: from the clock.
    std::optional<uint64_t> seed;
    // How the local advertising service behaves (--ads).
    LocalAdsBehaviour ads{};  // Finish
};

class Engine {
  public:
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static bool Exists();

    // Runs one frame of `realDelta` seconds of real time (steps 2 to 11 of the frame).
    void Frame(double realDelta);
    // The normal quit path: app-quit notifications, then every entity is destroyed.
    void Shutdown();

    const EngineOptions& options() const { return options_; }
    // A resumed session is played back with reproducible loads, then goes on as the run's own.
    void SetDeterministicLoading(bool on) { options_.deterministicLoading = on; }
    TimeState& time() { return time_; }
    World& world() { return *world_; }
    RoutineScheduler& routines() { return *routines_; }
    DelayedCalls& delayedCalls() { return *delayedCalls_; }
    Registry& registry() { return *registry_; }
    Resources& resources() { return *resources_; }
    SceneManager& scenes() { return *scenes_; }
    Physics2D& physics() { return *physics_; }
    Input& input() { return *input_; }
    TweenSystem& tweens() { return *tweens_; }
    AudioSystem& audio() { return *audio_; }
    UISystem& ui() { return *ui_; }
    Overlay& overlay() { return *overlay_; }
    Random& random() { return *random_; }
    Cameras& cameras() { return *cameras_; }
    SpriteCache& sprites() { return *sprites_; }
    AdvertisingService& ads() { return *ads_; }

    int screenWidth() const { return screen_.width; }
    int screenHeight() const { return screen_.height; }
    void SetScreenSize(int width, int height);

    // The game's component registration; called once after the engine's own.
    using RegisterFunction = void (*)(Registry&);
    static void SetGameRegistration(RegisterFunction function);

  private:
    // Offers every system to the world, through which the entities and components reach them.
    void ProvideServices();

    EngineOptions options_;
    TimeState time_;
    ScreenSize screen_;
    std::unique_ptr<Registry> registry_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<World> world_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<DelayedCalls> delayedCalls_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Physics2D> physics_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<UISystem> ui_;
    std::unique_ptr<Overlay> overlay_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Cameras> cameras_;
    std::unique_ptr<SpriteCache> sprites_;
    std::unique_ptr<AdvertisingService> ads_;
    bool shutDown_ = false;
};

}  // namespace td
