#include "app/UICurrentWorld.h"

#include "match/GameMode.h"
#include "match/TurretDefenseGameMode.h"

#include "platform/content/Registry.h"
#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/widgets/Text.h"

#include <fmt/format.h>

namespace game {

void UICurrentWorld::Start() {
    if (const auto* mode = GameMode::InstanceAs<TurretDefenseGameMode>()) {
        temp = mode->currentWorld;
    } else {
        td::Debug::LogError("No TurretDefenseGameMode");
    }
    td::Text* label = currentWorld.Get();
    if (!label) {
        td::Debug::Logf(td::LogLevel::Error, "UICurrentWorld on '{}' has no label", entity().Path());
        return;
    }
    label->text = fmt::format("{:02}", temp);
}

void UICurrentWorld::Register(td::Registry& registry) {
    registry.Component<UICurrentWorld>("UICurrentWorld")
        .Field("currentWorld", &UICurrentWorld::currentWorld)
        .Property("temp", &UICurrentWorld::shown);
}

}  // namespace game
