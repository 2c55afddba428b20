#include "game/GameRegistry.h"

#include "enemies/EnemiesRegistration.h"
#include "match/MatchRegistration.h"
#include "platform/content/Registry.h"
#include "turrets/CollectCoinScript.h"

namespace game {

void RegisterGameTypes(td::Registry& registry) {
    // Each subsystem adds its Register function here as it lands.
    RegisterMatchTypes(registry);
    RegisterEnemiesTypes(registry);
    CollectCoinScript::Register(registry);
}

}  // namespace game
