/*
 * Stretches a line between two points and switches it on or off; the ends are plain positions, so
 * ShowBeam must be called again every frame to follow a moving target.
 */
#include "turrets/TurretBeam.h"

#include "platform/core/Entity.h"
#include "platform/render/LineRenderer.h"

namespace game {

void ShowBeam(td::LineRenderer* beam, const td::Entity* head, const td::Entity* target) {
    if (!beam || !head || !target) return;
    const td::Entity* muzzle = head->childCount() > 0 ? head->GetChild(0) : head;
    beam->SetEnabled(true);
    beam->SetPosition(0, muzzle->position());
    beam->SetPosition(1, target->position());
}

void HideBeam(td::LineRenderer* beam) {
    if (beam) beam->SetEnabled(false);
}

}  // namespace game
