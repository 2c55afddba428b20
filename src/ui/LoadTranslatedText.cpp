/*
 * Puts the translation of a component's key into the Text on the same entity, once at Start and
 * again whenever FillAll runs.
 */
#include "ui/LoadTranslatedText.h"

#include "app/GameManager.h"
#include "ui/TranslationManager.h"

#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/widgets/Text.h"

#include <fmt/format.h>

namespace game {

void LoadTranslatedText::Register(td::Registry& registry) {
    registry.Component<LoadTranslatedText>("LoadTranslatedText").Field("key", &LoadTranslatedText::key);
}

void LoadTranslatedText::Start() {
    Fill();
}

// Goes through the entities of the whole world, so labels that were already filled take up the
// translations the GameManager holds now.
void LoadTranslatedText::FillAll() {
    for (const auto& entity : td::Engine::Get().world().entities()) {
        if (auto* label = entity->GetComponent<LoadTranslatedText>()) label->Fill();
    }
}

void LoadTranslatedText::Fill() {
    const GameManager* manager = GameManager::Instance();
    if (!manager) {
        td::Debug::LogError("No GameManager");
        return;
    }
    td::Text* label = GetComponent<td::Text>();
    if (!label) {
        td::Debug::LogError(fmt::format("LoadTranslatedText on '{}' has no Text to fill", entity().Path()));
        return;
    }
    // A key without a translation leaves the label's present text in place.
    if (const std::string* text = manager->Translations.Get(key)) label->text = *text;
}

}  // namespace game
