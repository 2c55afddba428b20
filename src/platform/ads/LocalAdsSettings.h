#pragma once
// The local advertising service's content, "Settings/Advertising": how long it takes to
// initialise, its placements with their lengths, and the cards it shows.
//
//     {"initializationSeconds": 0.5,
//      "placements": {"default": {"seconds": 5, "skipAfterSeconds": 3},
//                     "video": {"seconds": 5, "skipAfterSeconds": 3},
//                     "rewardedVideo": {"seconds": 6}},
//      "backgroundColor": "#231F33", "textColor": "#FFF4DC",
//      "countdownLabel": "Back in", "skipLabel": "Skip", "skipButtonSprite": "Sprites/...",
//      "cards": [{"title": "...", "text": "...", "picture": "Sprites/...", "topic": "..."}]}

#include "platform/core/Math.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace td {

class ReadContext;

struct AdPlacementSettings {
    std::string name;  // "" for the default placement
    float seconds = 5;
    std::optional<float> skipAfterSeconds;  // none: cannot be skipped
};

struct AdCardSettings {
    std::string title;
    std::string text;
    std::string picture;  // sprite path; empty for none
    // What the card is about, for a show the game asks about something ("MachineGunDamage": the
    // reward it grants); empty for a card of the rotation that every other show takes in turn.
    std::string topic;
};

struct LocalAdsSettings {
    float initializationSeconds = 0.5f;
    std::vector<AdPlacementSettings> placements{{"", 5, 3.0f}};
    Color backgroundColor{0.137f, 0.122f, 0.2f, 1};
    Color textColor{1, 0.957f, 0.863f, 1};
    std::string countdownLabel = "Back in";
    std::string skipLabel = "Skip";
    std::string skipButtonSprite;  // sprite path; empty for a plain button
    std::vector<AdCardSettings> cards{{"Advertisement", "", "", ""}};

    // Null when the service has no such placement; "" finds the default.
    const AdPlacementSettings* FindPlacement(std::string_view name) const;

    // Throws ContentError naming the file and the JSON path of what does not fit.
    static LocalAdsSettings Read(const nlohmann::json& document, ReadContext& context);
};

}  // namespace td
