#pragma once
// The colour fade: covers the screen in a colour on real time (so it completes from a paused
// match), switches the scene in once covered and loaded, and uncovers it on game time. Lives on
// the "Fader" entity made by Initiate::Fade, which survives the one switch and removes itself.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/engine/SceneManager.h"

#include <memory>
#include <string>

namespace td {
class Registry;
}

namespace game {

class Fader : public td::Component {
  public:
    bool start = false;
    float fadeDamp = 0;
    std::string fadeScene;
    float alpha = 0;
    td::Color fadeColor = td::Color::Clear();
    bool isFadeIn = false;
    bool firstTime = false;
    std::shared_ptr<td::AsyncOperation> async;

    // Covering the current scene, with its own scene still to come in.
    bool StillCovering() const { return start && !isFadeIn; }

    void OnEnable() override;
    void OnDisable() override;
    void OnGUI() override;

    static void Register(td::Registry& registry);

  private:
    void StartLoad();
    void Draw() const;
    void ApproachTarget();
    void SwitchOrRemove();

    td::ObserverId sceneLoadedHandler_ = 0;
    bool removing_ = false;
};

}  // namespace game
