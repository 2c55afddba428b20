#pragma once
// The game-mode locator (a Service Locator): one static slot holding the scene's game mode. The
// first locator to register keeps the slot while its game mode exists; a second game-mode entity
// in the same scene removes itself.

#include "match/GameModeBase.h"

#include "platform/core/Object.h"

namespace game {

class GameMode : public td::Component {
  public:
    // The registered game mode, or none once it has been destroyed.
    static GameModeBase* Instance() { return instance_.Get(); }
    // The registered game mode when it is a T (TurretDefenseGameMode, EnemyWavesGameMode), else none.
    template <typename T>
    static T* InstanceAs() {
        return dynamic_cast<T*>(Instance());
    }

    void Awake() override;

    static void Register(td::Registry& registry);

  private:
    static inline td::Ref<GameModeBase> instance_;
};

}  // namespace game
