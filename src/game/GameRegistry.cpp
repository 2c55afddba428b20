#include "game/GameRegistry.h"

#include "app/AppRegistration.h"
#include "construction/ConstructionRegistration.h"
#include "enemies/EnemiesRegistration.h"
#include "match/MatchRegistration.h"
#include "powerups/PowerUpsRegistration.h"
#include "turrets/TurretsRegistration.h"
#include "ui/UIRegistration.h"

#include "ui/SettingsPanel.h"

#include "platform/core/Application.h"
#include "platform/core/Registry.h"

namespace game {

void RegisterGameTypes(td::Registry& registry) {
    // One registration file a game folder.
    RegisterMatchTypes(registry);
    RegisterEnemiesTypes(registry);
    RegisterTurretsTypes(registry);
    RegisterConstructionTypes(registry);
    RegisterUITypes(registry);
    RegisterAppTypes(registry);
    RegisterPowerUpsTypes(registry);
    // Settings taken from outside the settings screen show at once, as the screen's own do.
    td::Application::SetSettingsTaken(&SettingsPanel::ShowLanguageChange);
}

}  // namespace game
