#include "app/UICurrentLevel.h"

#include "match/GameMode.h"
#include "match/TurretDefenseGameMode.h"

#include "platform/content/Registry.h"
#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/widgets/Text.h"

#include <fmt/format.h>

namespace game {

void UICurrentLevel::Start() {
    if (const auto* mode = GameMode::InstanceAs<TurretDefenseGameMode>()) {
        temp = mode->currentLevel;
    } else {
        td::Debug::LogError("No TurretDefenseGameMode");
    }
    td::Text* label = currentLevel.Get();
    if (!label) {
        td::Debug::Logf(td::LogLevel::Error, "UICurrentLevel on '{}' has no label", entity().Path());
        return;
    }
    label->text = fmt::format("{:02}", temp);
}

void UICurrentLevel::Register(td::Registry& registry) {
    registry.Component<UICurrentLevel>("UICurrentLevel")
        .Field("currentLevel", &UICurrentLevel::currentLevel)
        .Property("temp", &UICurrentLevel::shown);
}

}  // namespace game
