#include "ui/LooneyToonsTransition.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/render/Animator.h"
#include "platform/render/Overlay.h"
#include "platform/render/SpriteRenderer.h"

#include <fmt/format.h>

namespace game {

void LooneyToonsTransition::Register(td::Registry& registry) {
    registry.Component<LooneyToonsTransition>("LooneyToonsTransition")
        .Field("start", &LooneyToonsTransition::start)
        .Field("scene", &LooneyToonsTransition::scene)
        .Field("isTransitionIn", &LooneyToonsTransition::isTransitionIn)
        .State("finishedAnimating", &LooneyToonsTransition::finishedAnimating)
        .State("elapsedTime", &LooneyToonsTransition::elapsedTime)
        .Field("drawRect", &LooneyToonsTransition::drawRect)
        .Field("currentTexture", &LooneyToonsTransition::currentTexture)
        .Property("loadProgress", &LooneyToonsTransition::loadProgress);
}

void LooneyToonsTransition::Awake() {
    spriteRenderer = GetComponent<td::SpriteRenderer>();
    animator = GetComponent<td::Animator>();
    const td::Engine& engine = td::Engine::Get();
    drawRect = {0, 0, static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight())};
    // Empty until the first LateUpdate, and OnGUI draws nothing while it is.
    currentTexture = {};
    // A transition started from a paused or ended match must run, and the next scene starts at
    // normal speed.
    td::Time::SetTimeScale(1);
}

void LooneyToonsTransition::OnEnable() {
    sceneChangedHandler_ = td::Engine::Get().scenes().activeSceneChanged().Add(
        [this](const td::Scene&, const td::Scene&) { OnActiveSceneChanged(); });
}

void LooneyToonsTransition::OnDisable() {
    td::Engine::Get().scenes().activeSceneChanged().Remove(sceneChangedHandler_);
    sceneChangedHandler_ = 0;
}

void LooneyToonsTransition::AutoActivation(bool value) {
    start = false;
    if (value) StartRoutine(Delay());
}

// The delay and both halves run on game time without the game speed: a transition started at
// fast speed keeps its pace.
td::Routine LooneyToonsTransition::Delay() {
    const double until = td::Time::timeAtNormalSpeed() + kAutoDelaySeconds;
    co_await td::WaitUntil{[until] { return td::Time::timeAtNormalSpeed() + kClockEpsilon >= until; }};
    BeginAnimating();
}

void LooneyToonsTransition::Load() {
    td::SceneManager& scenes = td::Engine::Get().scenes();
    scenes.backgroundLoadingPriority = td::ThreadPriority::Low;
    async = scenes.LoadSceneAsync(scene);
    // Activation is held so that a quick load cannot switch scenes before the picture has closed.
    if (async) async->allowSceneActivation = false;
    finishedAnimating = false;
    elapsedTime = 0;
}

void LooneyToonsTransition::BeginAnimating() {
    start = true;
    if (td::Animator* irisAnimator = animator.Get()) irisAnimator->SetTrigger("Begin");
}

// After the animator's update, so the overlay shows this frame's picture.
void LooneyToonsTransition::LateUpdate() {
    const td::SpriteRenderer* renderer = spriteRenderer.Get();
    currentTexture = renderer ? renderer->sprite : td::SpriteRef{};
}

void LooneyToonsTransition::OnGUI() {
    // With reduced motion the screen cuts from one scene to the next: the same timing, no iris.
    if (currentTexture && !td::Application::Settings().reducedMotion)
        td::Engine::Get().overlay().DrawTexture(drawRect, currentTexture);
    if (!start) return;
    elapsedTime += td::Time::deltaTimeAtNormalSpeed();
    if (elapsedTime > kHalfSeconds) finishedAnimating = true;
    if (isTransitionIn && finishedAnimating) {
        if (loadFailed()) {
            OpenOverCurrentScene();
        } else if (async->progress() >= 0.9f) {
            async->allowSceneActivation = true;
            td::Engine::Get().world().DontDestroyOnLoad(&entity());
            start = false;
        }
    }
    if (!isTransitionIn && finishedAnimating && !removing_) {
        removing_ = true;
        td::Engine::Get().world().Destroy(&entity());
    }
}

void LooneyToonsTransition::OnActiveSceneChanged() {
    if (td::Animator* irisAnimator = animator.Get()) irisAnimator->Play("Out");
    start = true;
    elapsedTime = 0;
    isTransitionIn = false;
    finishedAnimating = false;
}

// A scene that cannot be loaded would leave the player under a closed iris for good; the
// transition opens again over the scene it closed on instead.
void LooneyToonsTransition::OpenOverCurrentScene() {
    td::Debug::LogError(fmt::format("The scene '{}' could not be loaded; the transition opens again", scene));
    // The opening half does not use the load, so it can be dropped before the flags are reset.
    async.reset();
    OnActiveSceneChanged();
}

}  // namespace game
