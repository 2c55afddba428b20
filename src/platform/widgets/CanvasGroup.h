#pragma once
// Fades and locks a whole panel: its alpha multiplies every widget below it, and it can make the
// panel's buttons non-interactable or let the pointer pass through it. Groups nest: the alphas
// multiply and any group below saying no wins. Only enabled groups on active entities count.

#include "platform/core/Component.h"
#include "platform/core/LayoutStamp.h"
#include "platform/widgets/WidgetKinds.h"

namespace td {

class Entity;

class CanvasGroup : public Component {
  public:
    CanvasGroup() { AddEngineKind(WidgetKind::kCanvasGroup); }

    float alpha = 1;
    bool interactable = true;
    LayoutValue<bool> blocksRaycasts = true;

    // The combined state of the groups on an entity and its ancestors.
    static float CombinedAlpha(const Entity& entity);
    static bool AllowsInteraction(const Entity& entity);
    static bool AllowsRaycasts(const Entity& entity);
};

}  // namespace td
