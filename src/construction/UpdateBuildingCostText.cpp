/*
 * Finds the game mode and the Text on its own entity once in Start, then rewrites the label from
 * buildingCost in each Update. If either is missing, Start logs it and Update leaves the label
 * alone.
 */
#include "construction/UpdateBuildingCostText.h"

#include "match/GameMode.h"

#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"

#include <fmt/format.h>

#include <array>

namespace game {

void UpdateBuildingCostText::Start() {
    tdgm = GameMode::InstanceAs<TurretDefenseGameMode>();
    text = GetComponent<td::Text>();
    if (!tdgm) td::Debug::LogError("No TurretDefenseGameMode");
    if (!text)
        td::Debug::Logf(td::LogLevel::Error, "UpdateBuildingCostText '{}' has no Text on its entity",
                        entity().Path());
}

void UpdateBuildingCostText::Update() {
    const TurretDefenseGameMode* gameMode = tdgm.Get();
    td::Text* label = text.Get();
    if (!gameMode || !label) return;
    // Formatted on the stack: the label's short text stays in place, nothing is allocated.
    std::array<char, 16> characters{};
    // A cost of 150 writes five characters, "(150)", and `end` points just past the bracket, so no
    // terminator is needed. Output beyond 16 characters would be cut off, not overrun the array.
    const auto end =
        fmt::format_to_n(characters.data(), characters.size(), "({})", gameMode->buildingCost).out;
    label->text.assign(characters.data(), end);
}

void UpdateBuildingCostText::Register(td::Registry& registry) {
    registry.Component<UpdateBuildingCostText>("UpdateBuildingCostText");
}

}  // namespace game
