/*
 * Draws a rectangle over the whole screen whose opacity rises over the current scene and falls
 * again over the next. Once `start` is set, each OnGUI call draws, moves `alpha` and then checks
 * whether a threshold has been crossed. The first such call also starts the load, which is held
 * back until the screen is covered. The scene-loaded notice sets isFadeIn, and that turns the fade
 * round.
 */
#include "ui/Fader.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/render/Overlay.h"

#include <fmt/format.h>

#include <algorithm>

namespace game {
namespace {

// The opacity approaches targets beyond 1 and 0 so that it crosses both thresholds in finite time.
constexpr float kCoverTarget = 1.1f;
constexpr float kUncoverTarget = -0.1f;

}  // namespace

void Fader::Register(td::Registry& registry) {
    registry.Component<Fader>("Fader")
        .Field("start", &Fader::start)
        .Field("fadeDamp", &Fader::fadeDamp)
        .Field("fadeScene", &Fader::fadeScene)
        .State("alpha", &Fader::alpha)
        .Field("fadeColor", &Fader::fadeColor)
        .Field("isFadeIn", &Fader::isFadeIn)
        .State("firstTime", &Fader::firstTime);
}

void Fader::OnEnable() {
    sceneLoadedHandler_ =
        td::Engine::Get().scenes().sceneLoaded().Add([this](const td::Scene&) { isFadeIn = true; });
}

void Fader::OnDisable() {
    td::Engine::Get().scenes().sceneLoaded().Remove(sceneLoadedHandler_);
    sceneLoadedHandler_ = 0;
}

void Fader::OnGUI() {
    if (!start) return;
    if (firstTime) StartLoad();
    Draw();
    ApproachTarget();
    SwitchOrRemove();
}

void Fader::StartLoad() {
    td::SceneManager& scenes = td::Engine::Get().scenes();
    scenes.backgroundLoadingPriority = td::ThreadPriority::Low;
    async = scenes.LoadSceneAsync(fadeScene);
    // Without this hold the new scene could come in while the old one is still partly visible;
    // SwitchOrRemove lifts it.
    if (async) async->allowSceneActivation = false;
    firstTime = false;
}

void Fader::Draw() const {
    // With reduced motion the screen cuts to the reloaded scene: the same timing, no fade.
    if (td::Application::Settings().reducedMotion) return;
    td::Overlay& overlay = td::Engine::Get().overlay();
    const td::Engine& engine = td::Engine::Get();
    const td::Color previous = overlay.color();
    // `alpha` runs past 0 and 1 towards its targets, hence the clamp.
    overlay.SetColor({1, 1, 1, std::clamp(alpha, 0.0f, 1.0f)});
    overlay.DrawRect(
        {0, 0, static_cast<float>(engine.screenWidth()), static_cast<float>(engine.screenHeight())},
        fadeColor);
    overlay.SetColor(previous);
}

void Fader::ApproachTarget() {
    if (!isFadeIn) {
        // With fadeDamp 2 and a frame of 0.1 s, `alpha` goes from 0 to 1.1 * 0.2 = 0.22. The cap
        // at 1 keeps a long frame from overshooting the target.
        alpha += (kCoverTarget - alpha) * std::min(1.0f, fadeDamp * td::Time::unscaledDeltaTime());
    } else {
        alpha += (kUncoverTarget - alpha) * std::min(1.0f, fadeDamp * td::Time::deltaTime());
    }
}

void Fader::SwitchOrRemove() {
    if (alpha >= 1 && !isFadeIn) {
        if (!async || async->failed()) {
            // A scene that cannot be loaded would leave the screen covered for good: uncover the
            // scene that is still there.
            td::Debug::LogError(
                fmt::format("The scene '{}' could not be loaded; the fade uncovers", fadeScene));
            async.reset();
            isFadeIn = true;
        } else if (async->progress() >= 0.9f) {
            async->allowSceneActivation = true;
            // The entity has to outlive the switch to uncover the new scene. Until isFadeIn is
            // set, this branch can run again on later calls.
            td::Engine::Get().world().DontDestroyOnLoad(&entity());
        }
    } else if (alpha <= 0 && isFadeIn && !removing_) {
        // `alpha` stays below 0 from here on, so the flag keeps later calls from asking for the
        // removal again.
        removing_ = true;
        td::Engine::Get().world().Destroy(&entity());
    }
}

}  // namespace game
