#pragma once
// The main menu's offer to resume a level that was interrupted (the game was killed, crashed or
// lost its power, or its tab was closed): "Resume 01-04, round 3/5" puts the level back where it
// stood, "New game" leaves it for good. The panel is shown only while the offer stands; leaving
// the menu another way leaves the interrupted level too, since the saves may change from then on.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace td {
class Entity;
class Registry;
class Text;
}  // namespace td

namespace game {

class ResumeOffer : public td::Component {
  public:
    td::Ref<td::Entity> panel;      // shown while the offer stands
    td::Ref<td::Text> resumeLabel;  // "Resume 01-04, round 3/5"

    // Button actions.
    void Resume();
    void NewGame();

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    static void Register(td::Registry& registry);

  private:
    void ShowOffer();

    int wordsGeneration_ = -1;  // the translations the label was made from
    bool quitting_ = false;
};

}  // namespace game
