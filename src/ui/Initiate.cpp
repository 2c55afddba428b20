/*
 * Starts scene changes and turns down a request while another is still closing. No flag is kept
 * for this: the world's active entities are searched on each request, and their transition
 * components are asked for their state. LooneyToons starts its load at once, whereas Fade only
 * sets up a Fader, whose first OnGUI call starts it.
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
namespace {

bool Closing(const td::Entity& entity) {
    if (const auto* iris = entity.GetComponent<LooneyToonsTransition>()) return iris->StillClosing();
    // A fader that is already uncovering does not count, so a new change may begin during that
    // half.
    if (const auto* fader = entity.GetComponent<Fader>()) return fader->StillCovering();
    return false;
}

}  // namespace

bool Initiate::RefusedWhileUnderWay(std::string_view scene) {
    if (!SceneChangeUnderWay()) return false;
    td::Debug::Log(fmt::format("A scene change is under way: '{}' is not loaded", scene));
    return true;
}

bool Initiate::SceneChangeUnderWay() {
    for (const std::unique_ptr<td::Entity>& entity : td::Engine::Get().world().entities()) {
        if (entity && entity->activeInHierarchy() && Closing(*entity)) return true;
    }
    return false;
}

LooneyToonsTransition* Initiate::LooneyToons(std::string_view scene, bool autoLoad) {
    if (RefusedWhileUnderWay(scene)) return nullptr;
    td::Entity* entity = td::Instantiate(LooneyToonsTransition::kTemplatePath, {0, 0, 0});
    auto* transition = entity ? entity->GetComponent<LooneyToonsTransition>() : nullptr;
    if (!transition) {
        td::Debug::LogError(fmt::format("The transition template '{}' has no LooneyToonsTransition",
                                        LooneyToonsTransition::kTemplatePath));
        // The template can yield an entity that lacks the component; it is removed so that it does
        // not linger in the world.
        if (entity) td::Engine::Get().world().Destroy(entity);
        return nullptr;
    }
    transition->scene = std::string(scene);
    transition->isTransitionIn = true;
    transition->AutoActivation(autoLoad);
    transition->Load();
    return transition;
}

void Initiate::Fade(std::string_view scene, td::Color col, float damp) {
    if (RefusedWhileUnderWay(scene)) return;
    td::Entity* entity = td::Engine::Get().world().CreateEntity("Fader");
    auto* fader = entity->AddComponent<Fader>();
    fader->fadeDamp = damp;
    fader->fadeScene = std::string(scene);
    fader->fadeColor = col;
    // With this set and isFadeIn still false, StillCovering holds before the first frame is drawn.
    fader->start = true;
    fader->firstTime = true;
}

}  // namespace game
