#pragma once
// The power-up file "powerUps.dat": the controller with its catalogue and its running power-ups,
// so that they survive restarts. The application manager loads it at start-up and saves it when
// the app is paused or quits.

#include "app/SaveFile.h"
#include "powerups/PowerUpsController.h"

#include "platform/nrbf/Graph.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

class PowerUpsFile {
  public:
    static constexpr std::string_view kFileName = "powerUps.dat";

    // The controller stored in the file in the persistent data directory, or a new controller with
    // the catalogue and nothing running, saved at once, when the file is missing, unreadable, of
    // another root class or lacks a list.
    static PowerUpsController Load(std::string_view fileName = kFileName);
    // The controller stored in the file into `powerUps`, when Loaded; otherwise `powerUps` is
    // left as it was and the reason is in the debug log.
    static SaveFile::Found Read(PowerUpsController& powerUps, std::string_view fileName = kFileName);
    // A new controller with the catalogue and nothing running, as when there is no usable file.
    static PowerUpsController NewController();
    // Replaces the file; false, with the error in the debug log, when it cannot be written.
    static bool Save(const PowerUpsController& powerUps, std::string_view fileName = kFileName);
    static PowerUpsController CreateNew(std::string_view fileName = kFileName);

    static td::nrbf::Graph ToGraph(const PowerUpsController& powerUps);
    static std::vector<std::uint8_t> Serialize(const PowerUpsController& powerUps);
    // None, with the reason in `error`, when the bytes do not hold a complete controller.
    static std::optional<PowerUpsController> Deserialize(std::span<const std::uint8_t> bytes,
                                                         std::string* error = nullptr);
};

}  // namespace game
