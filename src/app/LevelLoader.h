#pragma once
// The loading scene's loader: composes the path of the level chosen in NextLevelInfo, loads it
// behind the iris transition with its activation held, shows the progress on a bar and as
// "NN/100", and shows the play button once the level is ready; the button's press (ConfirmLoad)
// lets the transition close and switch the level in. While it loads, `levelText` names the level
// as the level's own label does ("world 01   level 04").

#include "platform/core/Component.h"
#include "platform/core/Entity.h"

#include <cstdint>
#include <string>

namespace td {
class Registry;
class Slider;
class Text;
}  // namespace td

namespace game {

class LooneyToonsTransition;

class LevelLoader : public td::Component {
  public:
    static constexpr float kFirstWaitSeconds = 1.0f;
    // The scene key the loader goes back to when the chosen level cannot be played.
    static constexpr int kWorldSelectorKey = 1;

    td::Ref<td::Entity> loadingScreen;
    td::Ref<td::Slider> slider;
    td::Ref<td::Text> progressText;
    td::Ref<td::Entity> playButton;
    td::Ref<td::Text> levelText;

    void Start() override;
    void ConfirmLoad();

    // Shows a load progress (0 to 0.9 while held) as the bar and the figure; returns the progress
    // as a fraction of the ready load, 0 to 1.
    float ShowProgress(float loadProgress);

    const std::string& nextScene() const { return nextScene_; }

    // "Scenes/World2/02-03" for world index 1 and level index 2.
    static std::string LevelScenePath(std::int32_t worldIndex, std::int32_t levelIndex);
    // "world 02   level 03" for world index 1 and level index 2, in the player's language.
    static std::string LevelName(std::int32_t worldIndex, std::int32_t levelIndex);
    // "45/100" for 0.45.
    static std::string ProgressFigure(float progress);

    static void Register(td::Registry& registry);

  private:
    td::Routine LoadAsync();
    void SetPlayButtonShown(bool shown);
    // A level whose scene, maps or data cannot be loaded is not started: a match that could never
    // end, or no match at all, would strand the player on the loading screen.
    bool LevelCanBePlayed() const;
    void ReturnToWorldSelector();

    std::string nextScene_;
    td::Ref<LooneyToonsTransition> ltt_;
};

}  // namespace game
