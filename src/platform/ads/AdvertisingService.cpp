/*
 * Gives each show result its lower-case name, and "unknown" for a value outside the enumeration.
 */
#include "platform/ads/AdvertisingService.h"

namespace td {

std::string_view ShowResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            return "failed";
        case ShowResult::Skipped:
            return "skipped";
        case ShowResult::Finished:
            return "finished";
    }
    return "unknown";
}

}  // namespace td
