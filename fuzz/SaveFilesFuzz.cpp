// Feeds arbitrary bytes to the game's two save-file readers, after the format reader: the
// progress and the power-ups. Whatever the input, a reader ends in a value the game can play on or
// in a reason; an accepted progress has a frontier the game can index and unlock from, accepted
// power-ups have values that keep turret damage and the timing arithmetic sound, and both survive
// being written and read again.

#include "app/GameProgess.h"
#include "powerups/PowerUpsFile.h"

#include "platform/core/Debug.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

void PlayOn(game::GameProgess& progress) {
    Require(static_cast<std::size_t>(progress.currentWorldIndex) < progress.worlds.size());
    game::GameProgess again;
    Require(again.Deserialize(progress.Serialize()) && again == progress);
    const game::WorldProgress& frontier =
        progress.worlds[static_cast<std::size_t>(progress.currentWorldIndex)];
    // Winning the frontier level, as the match would after a won level.
    progress.UnlockNextLevel(game::PlayedLevel{.currentWorld = progress.currentWorldIndex + 1,
                                               .currentLevel = frontier.currentLevelIndex + 1});
    for (game::WorldProgress& world : progress.worlds) world.CheckCompletion();
}

void PlayOn(game::PowerUpsController& powerUps) {
    for (const auto* list : {&powerUps.AvailablePowerUps(), &powerUps.ActivePowerUps()}) {
        for (const game::PowerUp& entry : *list) {
            Require(std::isfinite(entry.Multiplier()) && entry.Multiplier() > 0);
            Require(entry.DurationInMinutes() >= 0 && entry.DurationInMinutes() <= 1'000'000);
        }
    }
    const auto again = game::PowerUpsFile::Deserialize(game::PowerUpsFile::Serialize(powerUps));
    Require(again.has_value());
    for (int type = 0; type <= 4; ++type) {
        const auto family = static_cast<game::PUType>(type);
        powerUps.ActivatePowerUp(family);
        powerUps.GetPowerUpDuration(family);
    }
    powerUps.CheckPowerUpsStatus();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    td::Debug::SetStderrEnabled(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    std::string reason;
    game::GameProgess progress;
    if (progress.Deserialize(bytes, &reason)) {
        PlayOn(progress);
    } else {
        Require(!reason.empty());
    }
    reason.clear();
    if (auto powerUps = game::PowerUpsFile::Deserialize(bytes, &reason)) {
        PlayOn(*powerUps);
    } else {
        Require(!reason.empty());
    }
    return 0;
}
