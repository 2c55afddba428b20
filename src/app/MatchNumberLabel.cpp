/*
 * Shows one number of the running game mode, chosen by a member pointer so that different labels
 * can share the code.
 */
#include "app/MatchNumberLabel.h"

#include "match/GameMode.h"

#include "platform/core/Component.h"
#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/widgets/Text.h"

#include <fmt/format.h>

namespace game {

std::int32_t ShowMatchNumber(std::int32_t TurretDefenseGameMode::*number, td::Text* label,
                             const td::Component& owner) {
    std::int32_t shown = 0;
    if (const auto* mode = GameMode::InstanceAs<TurretDefenseGameMode>()) {
        shown = mode->*number;
    } else {
        td::Debug::LogError("No TurretDefenseGameMode");
    }
    // Checked after the number is read, so the caller gets the number even without a label.
    if (!label) {
        td::Debug::Logf(td::LogLevel::Error, "{} on '{}' has no label", owner.TypeName(),
                        owner.entity().Path());
        return shown;
    }
    // Pads to two digits: 3 becomes "03", 12 stays "12".
    label->text = fmt::format("{:02}", shown);
    return shown;
}

}  // namespace game
