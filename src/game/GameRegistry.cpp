/*
 * Gathers the registration calls of the whole game in one function, which passes the same registry
 * to the group functions of match, enemies, turrets and construction and to the components
 * registered singly. It keeps no state and returns nothing. The program hands its address to the
 * engine before constructing it, so it must not count on a running engine or a loaded scene.
 */
#include "game/GameRegistry.h"

#include "app/GameManager.h"
#include "app/GameProgressSetter.h"
#include "app/LevelLoader.h"
#include "app/UICurrentLevel.h"
#include "app/UICurrentWorld.h"
#include "app/WorldSelectorMovement.h"
#include "construction/ConstructionRegistration.h"
#include "construction/TurretValueScript.h"
#include "enemies/EnemiesRegistration.h"
#include "match/MatchRegistration.h"
#include "platform/content/Registry.h"
#include "powerups/PowerUpUIInfo.h"
#include "powerups/PowerUpsListUpdater.h"
#include "turrets/CollectCoinScript.h"
#include "turrets/TurretsRegistration.h"
#include "ui/AudioManagerScript.h"
#include "ui/AutoDestroyScript.h"
#include "ui/AutoDisableScript.h"
#include "ui/BackKey.h"
#include "ui/ButtonSprites.h"
#include "ui/CameraView.h"
#include "ui/CameraZoom.h"
#include "ui/ClickSound.h"
#include "ui/DestroyAfterSeconds.h"
#include "ui/EventSound.h"
#include "ui/Fader.h"
#include "ui/FirstLevelHints.h"
#include "ui/GameSpeedButton.h"
#include "ui/LabelOutline.h"
#include "ui/LoadTranslatedText.h"
#include "ui/LooneyToonsTransition.h"
#include "ui/MatchStars.h"
#include "ui/SaveNotice.h"
#include "ui/SelectRandomImage.h"
#include "ui/StarRow.h"
#include "ui/TurretHelpText.h"
#include "ui/UIScript.h"
#include "ui/VeltoAdsHelper.h"

namespace game {

void RegisterGameTypes(td::Registry& registry) {
    // Each subsystem adds its Register function here as it lands.
    RegisterMatchTypes(registry);
    RegisterEnemiesTypes(registry);
    // This component comes from the turrets folder and TurretValueScript below from construction,
    // yet both are registered by name here, beside the group functions of their folders.
    CollectCoinScript::Register(registry);
    RegisterTurretsTypes(registry);
    TurretValueScript::Register(registry);
    RegisterConstructionTypes(registry);
    // From here on it is one call for each component. Nothing collects them automatically: a new
    // component needs its header included above and its own call here, or a call inside one of the
    // group functions.
    AutoDestroyScript::Register(registry);
    DestroyAfterSeconds::Register(registry);
    GameManager::Register(registry);
    LevelLoader::Register(registry);
    LoadTranslatedText::Register(registry);
    LooneyToonsTransition::Register(registry);
    Fader::Register(registry);
    VeltoAdsHelper::Register(registry);
    UIScript::Register(registry);
    GameSpeedButton::Register(registry);
    FirstLevelHints::Register(registry);
    TurretHelpText::Register(registry);
    CameraZoom::Register(registry);
    CameraView::Register(registry);
    PowerUpUIInfo::Register(registry);
    PowerUpsListUpdater::Register(registry);
    GameProgressSetter::Register(registry);
    WorldSelectorMovement::Register(registry);
    UICurrentWorld::Register(registry);
    UICurrentLevel::Register(registry);
    ButtonSprites::Register(registry);
    AudioManagerScript::Register(registry);
    AutoDisableScript::Register(registry);
    SelectRandomImage::Register(registry);
    SaveNotice::Register(registry);
    BackKey::Register(registry);
    ClickSound::Register(registry);
    EventSound::Register(registry);
    StarRow::Register(registry);
    MatchStars::Register(registry);
    LabelOutline::Register(registry);
}

}  // namespace game
