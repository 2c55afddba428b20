/*
 * Builds the platform's systems, wires them to one another and drives them through each frame and
 * through shutdown. The constructor creates the systems, offers them to entities through the
 * world's services, registers types and then reads settings and the scene index. Frame calls the
 * systems in a fixed order that later steps rely on. One pointer to the living engine backs Get
 * and Exists, so engines can follow one another but not overlap.
 */
#include "platform/engine/Engine.h"

#include "platform/ads/LocalAdsBehaviour.h"
#include "platform/ads/LocalAdvertisingService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/DelayedCalls.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Trace.h"
#include "platform/core/World.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Cameras.h"
#include "platform/render/Overlay.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/SpriteCache.h"
#include "platform/tween/TweenSystem.h"
#include "platform/widgets/UISystem.h"
#include "platform/widgets/WidgetTypes.h"

#include <chrono>
#include <stdexcept>

namespace td {
// Empty braces give the enumerator whose value is zero, so putting another one at zero fails the
// build here.
static_assert(LocalAdsBehaviour{} == LocalAdsBehaviour::Finish, "the options' default is Finish");

namespace {

Engine* current = nullptr;
// Kept outside any engine and read once in the constructor, so it must be set before an engine is
// made, and it serves later engines too.
Engine::RegisterFunction gameRegistration = nullptr;

// A given seed is used as it is, zero included; otherwise the steady clock's tick count makes runs
// differ.
uint64_t SeedFrom(std::optional<uint64_t> seed) {
    if (seed) return *seed;
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace

Engine::Engine(EngineOptions options)
    : options_(std::move(options)), screen_{options_.screenWidth, options_.screenHeight} {
    if (current) throw std::logic_error("only one Engine may exist at a time");
    current = this;
    Application::ResetQuitRequest();
    registry_ = std::make_unique<Registry>();
    resources_ = std::make_unique<Resources>(options_.contentRoot, *registry_);
    world_ = std::make_unique<World>();
    routines_ = std::make_unique<RoutineScheduler>(time_);
    delayedCalls_ = std::make_unique<DelayedCalls>(time_);
    scenes_ = std::make_unique<SceneManager>(*this);
    physics_ = std::make_unique<Physics2D>(time_, *world_);
    input_ = std::make_unique<Input>();
    tweens_ = std::make_unique<TweenSystem>(time_);
    audio_ = std::make_unique<AudioSystem>(*resources_, *world_);
    ui_ = std::make_unique<UISystem>(*input_, screen_);
    overlay_ = std::make_unique<Overlay>();
    random_ = std::make_unique<Random>(SeedFrom(options_.seed));
    cameras_ = std::make_unique<Cameras>();
    sprites_ = std::make_unique<SpriteCache>();
    auto ads = std::make_unique<LocalAdvertisingService>(options_.ads, time_, *world_);
    LocalAdvertisingService& localAds = *ads;
    ads_ = std::move(ads);
    ProvideServices();
    Trace::SetClock(&time_);

    RegisterPhysicsTypes(*registry_);
    RegisterRenderTypes(*registry_);
    RegisterWidgetTypes(*registry_);
    RegisterAudioTypes(*registry_);
    if (gameRegistration) gameRegistration(*registry_);

    try {
        // Both settings files are optional: a missing one leaves its system as constructed, while
        // an error in reading one ends construction.
        if (resources_->Find("Settings/Physics", {".json"})) {
            physics_->LoadSettings(resources_->Document("Settings/Physics"),
                                   resources_->DisplayName("Settings/Physics"));
        }
        if (resources_->Find("Settings/Advertising", {".json"})) {
            ReadContext context(resources_->DisplayName("Settings/Advertising"), *registry_, *resources_);
            localAds.SetSettings(
                LocalAdsSettings::Read(resources_->Document("Settings/Advertising"), context));
        }
        scenes_->LoadIndex();
    } catch (...) {
        // The destructor does not run when the constructor throws, so the clock and the engine
        // pointer are cleared here before they can refer to a dead object.
        Trace::SetClock(nullptr);
        current = nullptr;
        throw;
    }
}

Engine::~Engine() {
    // Entities go first, while every service they may call in their last steps still exists.
    world_->DestroyAll();
    // The world holds a callback that refers to the tween system, so it goes while that system
    // still exists.
    world_.reset();
    Trace::SetClock(nullptr);
    current = nullptr;
}

// Dereferences the systems, so the constructor calls it only once they have all been made.
void Engine::ProvideServices() {
    Services& services = world_->services();
    services.Provide(time_);
    services.Provide(screen_);
    services.Provide(*registry_);
    services.Provide(*resources_);
    services.Provide(*routines_);
    services.Provide(*delayedCalls_);
    services.Provide(*physics_);
    services.Provide(*input_);
    services.Provide(*tweens_);
    services.Provide(*audio_);
    services.Provide(*ui_);
    services.Provide(*overlay_);
    services.Provide(*random_);
    services.Provide(*cameras_);
    services.Provide(*sprites_);
    services.Provide(*ads_);
    resources_->SetServices(services);
    // Tweens of an entity that stops being active stop with it.
    world_->deactivated().Add([&tweens = *tweens_](Entity& entity) { tweens.CancelFor(entity); });
}

Engine& Engine::Get() {
    if (!current) throw std::logic_error("no Engine exists");
    return *current;
}

bool Engine::Exists() {
    return current != nullptr;
}

void Engine::SetGameRegistration(RegisterFunction function) {
    gameRegistration = function;
}

void Engine::SetScreenSize(int width, int height) {
    screen_.width = std::max(1, width);
    screen_.height = std::max(1, height);
}

void Engine::Frame(double realDelta) {
    ui_->Update();
    time_.BeginFrame(realDelta);
    physics_->Step();
    world_->RunStarts();
    world_->RunUpdates();
    routines_->ResumeAll();
    tweens_->Advance();
    // After routines and tweens, so late updates see what both changed this frame.
    world_->RunLateUpdates();
    delayedCalls_->RunDue();
    ads_->Update();
    // An entity given to Destroy without a delay during the updates stays in the world through the
    // late updates and goes before the overlay pass; one given during the overlay pass waits for
    // the next frame.
    world_->ProcessDestroys(time_.time);
    overlay_->BeginFrame();
    world_->RunOverlay();
    // Last, when none of this frame's passes over the entities is still running.
    scenes_->SwitchIfReady();
}

void Engine::Shutdown() {
    if (shutDown_) return;
    // Set before the broadcast, so a Shutdown called again from a quit handler returns at once.
    shutDown_ = true;
    world_->BroadcastApplicationQuit();
    world_->DestroyAll();
}

}  // namespace td
