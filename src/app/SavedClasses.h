#pragma once
// The saved form of the classes the two save files hold: each class's name and its members' names
// as the files spell them (the auto-properties' backing fields included). The writers, the readers
// and the list of classes a save may hold take every name from here, so each is written once.

#include <string>
#include <string_view>

namespace game::saved {

// An array of a saved class, as a member's type names it.
inline std::string ArrayOf(std::string_view className) {
    return std::string(className) + "[]";
}

struct LevelProgress {
    static constexpr std::string_view kClass = "LevelProgress";
    static constexpr std::string_view kScore = "score";
    static constexpr std::string_view kCompleted = "<Completed>k__BackingField";
    static constexpr std::string_view kUnlocked = "<Unlocked>k__BackingField";
};

struct WorldProgress {
    static constexpr std::string_view kClass = "WorldProgress";
    static constexpr std::string_view kLevels = "levels";
    static constexpr std::string_view kCurrentLevelIndex = "currentLevelIndex";
    static constexpr std::string_view kCompleted = "<Completed>k__BackingField";
};

// The progress file's root; the class name is spelled as the file has always spelled it.
struct GameProgess {
    static constexpr std::string_view kClass = "GameProgess";
    static constexpr std::string_view kWorlds = "worlds";
    static constexpr std::string_view kCurrentWorldIndex = "currentWorldIndex";
};

// The power-up file's root.
struct PowerUpsController {
    static constexpr std::string_view kClass = "PowerUpsController";
    static constexpr std::string_view kAvailable = "<AvailablePowerUps>k__BackingField";
    static constexpr std::string_view kActive = "<ActivePowerUps>k__BackingField";
};

struct PowerUp {
    static constexpr std::string_view kClass = "PowerUp";
    static constexpr std::string_view kType = "<Type>k__BackingField";
    static constexpr std::string_view kName = "<Name>k__BackingField";
    static constexpr std::string_view kDuration = "<DurationInMinutes>k__BackingField";
    static constexpr std::string_view kMultiplier = "<Multiplier>k__BackingField";
    static constexpr std::string_view kLastActivation = "<LastActivationTimeInSeconds>k__BackingField";
};

// The power-up type, an enumeration stored as an object around its number.
struct PowerUpType {
    static constexpr std::string_view kClass = "PowerUp+PUType";
    static constexpr std::string_view kValue = "value__";
};

// The platform's generic list of power-ups (its class name: SaveFile::PowerUpListClass()).
struct PowerUpList {
    static constexpr std::string_view kItems = "_items";
    static constexpr std::string_view kSize = "_size";
    static constexpr std::string_view kVersion = "_version";
};

}  // namespace game::saved
