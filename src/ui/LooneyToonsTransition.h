#pragma once
// The iris transition: a full-screen animated picture closes over the old scene while the next
// one loads in the background, the new scene is switched in once the picture covers the screen
// and the load is ready, and the picture opens again over the new scene. The entity survives the
// one switch it causes and then removes itself. Started through Initiate::LooneyToons.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/SpriteRef.h"

#include <memory>
#include <string>

namespace td {
class Animator;
class Registry;
class SpriteRenderer;
}  // namespace td

namespace game {

class LooneyToonsTransition : public td::Component {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/Transitions/LooneyToons";
    // Each half (closing, opening) lasts at least this long; the art covers or uncovers the
    // screen within it.
    static constexpr float kHalfSeconds = 2.0f;
    static constexpr float kAutoDelaySeconds = 0.5f;
    // How close the clock may come to the end of the delay and count as there (sums of frame
    // times fall short of round figures).
    static constexpr double kClockEpsilon = 1e-6;

    bool start = false;
    std::string scene;
    bool isTransitionIn = false;
    bool finishedAnimating = false;
    std::shared_ptr<td::AsyncOperation> async;
    td::Ref<td::SpriteRenderer> spriteRenderer;
    td::Ref<td::Animator> animator;
    float elapsedTime = 0;
    td::Rect drawRect;
    td::SpriteRef currentTexture;

    // With `value`, the closing half begins by itself after a short delay of game time.
    void AutoActivation(bool value);
    // Starts loading `scene` with its activation held.
    void Load();
    // Plays the closing half; the loaded scene is switched in when it has covered the screen.
    void BeginAnimating();

    // The load's progress: 0 to 0.9 while held; 0 without a load.
    float loadProgress() const { return async ? async->progress() : 0.0f; }
    // There is no load, or it failed (a scene that cannot be read).
    bool loadFailed() const { return !async || async->failed(); }
    // Covering the current scene, with its own scene still to come in.
    bool StillClosing() const { return isTransitionIn && !loadFailed(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnGUI() override;

    static void Register(td::Registry& registry);

  private:
    td::Routine Delay();
    void OnActiveSceneChanged();
    void OpenOverCurrentScene();

    td::ObserverId sceneChangedHandler_ = 0;
    bool removing_ = false;
};

}  // namespace game
