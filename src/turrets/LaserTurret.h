#pragma once
// The beam turret: draws a beam from its muzzle to the target and hits faster the longer it holds
// the same target (each hit shortens the interval by a quarter; a new target starts again). The
// head carries the beam's line renderer; the head's child 0 is the muzzle point.

#include "turrets/TurretBase.h"

#include "platform/render/LineRenderer.h"

namespace game {

class LaserTurret : public TurretBase {
  public:
    static constexpr float kLaserRotationSpeed = 0.3f;
    static constexpr float kIntervalChangePerHit = -0.25f;

    float OriginRateOfFire() const { return originRateOfFire; }
    float StartingInterval() const override { return originRateOfFire; }
    td::LineRenderer* Beam() const { return myLineRenderer.Get(); }

    void Start() override;

    static void Register(td::Registry& registry);

  protected:
    void Init() override;
    void TurretBehaviour() override;
    void TurretBehaviourElse() override;
    void CustomTriggerStay() override;
    void CustomTriggerExit() override;
    // A new interval is the one each target starts with.
    void TierTaken(const TurretTier& taken) override;

  private:
    td::Ref<td::LineRenderer> myLineRenderer;
    float originRateOfFire = 0;
};

}  // namespace game
