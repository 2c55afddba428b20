#pragma once
// The beam of the laser and the coin collector: a line from the head's muzzle (its first child,
// or the head itself) to what the turret works on.

namespace td {
class Entity;
class LineRenderer;
}  // namespace td

namespace game {

// Nothing happens without a beam, a head or a target.
void ShowBeam(td::LineRenderer* beam, const td::Entity* head, const td::Entity* target);
void HideBeam(td::LineRenderer* beam);

}  // namespace game
