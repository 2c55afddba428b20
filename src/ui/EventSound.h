#pragma once
// A match sound: plays its entity's audio source whenever the match event it names is raised
// ("OnPlayDamageEffect": a life lost; "OnYouWin"; "OnGameOver"; "OnRoundCalled": a round called early). It subscribes while enabled, as
// every match component does.

#include "platform/core/Component.h"

#include <string>

namespace td {
class Registry;
}

namespace game {

class GameEvent;

class EventSound : public td::Component {
  public:
    std::string event;  // the name of one of the match's events

    void PlaySound();

    void OnEnable() override;
    void OnDisable() override;

    static void Register(td::Registry& registry);

  private:
    // The event named by `event`, or null (logged) when there is no such event.
    GameEvent* FindEvent() const;
    GameEvent* subscribed_ = nullptr;
};

}  // namespace game
