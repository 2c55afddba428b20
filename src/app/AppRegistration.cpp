/*
 * Passes one registry to six component types in turn, each of which adds its own entry; a type
 * left out here is not registered by this function.
 */
#include "app/AppRegistration.h"

#include "app/GameManager.h"
#include "app/GameProgressSetter.h"
#include "app/LevelLoader.h"
#include "app/UICurrentLevel.h"
#include "app/UICurrentWorld.h"
#include "app/WorldSelectorMovement.h"

#include "platform/core/Registry.h"

namespace game {

void RegisterAppTypes(td::Registry& registry) {
    GameManager::Register(registry);
    LevelLoader::Register(registry);
    GameProgressSetter::Register(registry);
    WorldSelectorMovement::Register(registry);
    UICurrentWorld::Register(registry);
    UICurrentLevel::Register(registry);
}

}  // namespace game
