#pragma once
// How the local advertising service behaves, chosen on the command line (--ads) so that tests and
// people trying the game can walk each path of the game's advertising code.

#include <cstdint>
#include <optional>
#include <string_view>

namespace td {

// Its underlying type is fixed so that the engine options can hold one from a declaration alone.
enum class LocalAdsBehaviour : uint8_t {
    Finish,       // advertisements play to the end (the Skip control still skips)
    Skip,         // advertisements report skipped when they end
    Fail,         // advertisements report failed when they end
    NotReady,     // initialises, but no placement is ever ready
    Unsupported,  // the service does not work on this platform
};

std::optional<LocalAdsBehaviour> LocalAdsBehaviourFromName(std::string_view name);
std::string_view LocalAdsBehaviourName(LocalAdsBehaviour behaviour);

}  // namespace td
