/*
 * Builds the objects that carry the player from one scene to another, then leaves them to run by
 * themselves. One path instantiates a template and starts a background load; the other assembles a
 * bare entity in code.
 */
#include "ui/Initiate.h"

#include "ui/Fader.h"
#include "ui/LooneyToonsTransition.h"

#include "platform/core/Debug.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Instantiate.h"

#include <fmt/format.h>

namespace game {

LooneyToonsTransition* Initiate::LooneyToons(std::string_view scene, bool autoLoad) {
    td::Entity* entity = td::Instantiate(LooneyToonsTransition::kTemplatePath, {0, 0, 0});
    auto* transition = entity ? entity->GetComponent<LooneyToonsTransition>() : nullptr;
    // This covers both a template that did not instantiate and one without the component; in the
    // second case the useless entity is destroyed.
    if (!transition) {
        td::Debug::LogError(fmt::format("The transition template '{}' has no LooneyToonsTransition",
                                        LooneyToonsTransition::kTemplatePath));
        if (entity) td::Engine::Get().world().Destroy(entity);
        return nullptr;
    }
    // The scene name must be set before Load, which reads it.
    transition->scene = std::string(scene);
    transition->isTransitionIn = true;
    transition->AutoActivation(autoLoad);
    transition->Load();
    return transition;
}

void Initiate::Fade(std::string_view scene, td::Color col, float damp) {
    td::Entity* entity = td::Engine::Get().world().CreateEntity("Fader");
    auto* fader = entity->AddComponent<Fader>();
    fader->fadeDamp = damp;
    fader->fadeScene = std::string(scene);
    fader->fadeColor = col;
    fader->start = true;
    fader->firstTime = true;
}

}  // namespace game
