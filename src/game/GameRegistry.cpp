#include "game/GameRegistry.h"

#include "platform/content/Registry.h"

namespace game {

void RegisterGameTypes(td::Registry& /*registry*/) {
    // Each subsystem adds its Register function here as it lands.
}

}  // namespace game
