/*
 * Combines the canvas groups that affect an entity by walking from it up to the root. The three
 * queries share that walk and differ only in how they fold each group in; with no groups the
 * result is full alpha and everything allowed.
 */
#include "platform/widgets/CanvasGroup.h"

#include "platform/core/Entity.h"

namespace td {
namespace {

template <typename Visit>
void ForEachGroupUp(const Entity& entity, Visit visit) {
    // Starts at the entity itself, so its own group counts too.
    for (const Entity* e = &entity; e; e = e->parent()) {
        for (const auto& component : e->components()) {
            // The kind check is what makes the static cast below valid.
            if (!component->IsKind(WidgetKind::kCanvasGroup)) continue;
            const auto& group = static_cast<const CanvasGroup&>(*component);
            if (group.IsActiveAndEnabled()) visit(group);
        }
    }
}

}  // namespace

float CanvasGroup::CombinedAlpha(const Entity& entity) {
    float combined = 1;
    ForEachGroupUp(entity, [&combined](const CanvasGroup& group) { combined *= group.alpha; });
    return combined;
}

bool CanvasGroup::AllowsInteraction(const Entity& entity) {
    bool allowed = true;
    ForEachGroupUp(entity, [&allowed](const CanvasGroup& group) { allowed = allowed && group.interactable; });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const Entity& entity) {
    bool allowed = true;
    ForEachGroupUp(entity,
                   [&allowed](const CanvasGroup& group) { allowed = allowed && group.blocksRaycasts; });
    return allowed;
}

}  // namespace td
