#pragma once
// The turret whose targets are coins: it claims a coin lying in its range, pulls it with a beam and
// lets it fly to the corner more slowly than a tapped one. It keeps its coin until the coin is
// gone. The head carries the beam's line renderer; the head's child 0 is the muzzle point.

#include "turrets/TurretBase.h"

#include "platform/render/LineRenderer.h"

namespace game {

class CollectCoinScript;

class CoinCollectorTurret : public TurretBase {
  public:
    static constexpr float kCollectorRotationSpeed = 0.3f;
    static constexpr float kDefaultTimeCoinCollection = 2.2f;

    float timeCoinCollection = kDefaultTimeCoinCollection;  // seconds of a pulled coin's flight

    td::LineRenderer* Beam() const { return myLineRenderer.Get(); }
    // It pulls the coins in its range one by one, as they come.
    bool ChoosesTargets() const override { return false; }

    void Start() override;

    static void Register(td::Registry& registry);

  protected:
    void Init() override;
    void TurretBehaviour() override;
    void TurretBehaviourElse() override;
    void CustomTriggerStay() override;
    void CustomTriggerExit() override;

  private:
    CollectCoinScript* TargetCoin() const;

    td::Ref<td::LineRenderer> myLineRenderer;
};

}  // namespace game
