#pragma once
// The classes the two save files hold, each described once (SavedClass.h): its stored name and
// its members as the files spell them (the auto-properties' backing fields included), in stored
// order. The writers, the readers and the list of classes a save may hold all follow these tables.

#include "app/GameProgess.h"
#include "app/LevelProgress.h"
#include "app/SavedClass.h"
#include "app/WorldProgress.h"
#include "powerups/PowerUp.h"

#include <cstdint>
#include <string>
#include <vector>

namespace game::saved {

// The power-up type, an enumeration stored as an object around its number.
struct PowerUpType {
    std::int32_t value = 0;
};

// The power-up file's root: the catalogue and the active copies.
struct PowerUps {
    std::vector<PowerUp> available;
    std::vector<PowerUp> active;
};

// Friend of the saved classes: its tables name their private members.
struct Tables {
    static const SavedClass<LevelProgress>& Level();
    static const SavedClass<WorldProgress>& World();
    // The progress file's root; the class name is spelled as the file has always spelled it.
    static const SavedClass<GameProgess>& Progress();

    static const SavedClass<PowerUpType>& Type();
    static const SavedClass<game::PowerUp>& Entry();
    // The platform's generic list instantiated on PowerUp (system library).
    static const SavedClass<std::vector<game::PowerUp>>& PowerUpList();
    static const SavedClass<PowerUps>& Controller();

    // Every class a save file may hold.
    static std::vector<std::string> ClassNames();
};

}  // namespace game::saved
