/*
 * Claims the coin that is the turret's target, draws the beam to it and starts its flight.
 * CustomTriggerStay writes the claim into the coin, or drops the target if another collector holds
 * it; TurretBehaviour shows the beam and grabs the coin. As the claim is kept in the coin itself,
 * collectors need no shared list.
 */
#include "turrets/CoinCollectorTurret.h"

#include "turrets/TurretBeam.h"

#include "turrets/CollectCoinScript.h"

#include "platform/core/Debug.h"
#include "platform/core/Registry.h"

namespace game {

void CoinCollectorTurret::Start() {
    Init();
}

void CoinCollectorTurret::Init() {
    TurretBase::Init();
    // Follows the base Init, so these two values hold whatever the base sets.
    rotationSpeed = kCollectorRotationSpeed;
    dontLooseTarget = true;
    const td::Entity* head = Head();
    myLineRenderer = head ? head->GetComponent<td::LineRenderer>() : nullptr;
    if (!myLineRenderer)
        td::Debug::Logf(td::LogLevel::Error, "Coin collector '{}' has no line renderer on its head",
                        entity().Path());
    HideBeam(myLineRenderer.Get());
}

CollectCoinScript* CoinCollectorTurret::TargetCoin() const {
    const td::Entity* coin = targetEnemy.Get();
    // Null both without a target and for a target that is no coin.
    return coin ? coin->GetComponent<CollectCoinScript>() : nullptr;
}

// No cadence: the coin is pulled on the first frame after it was claimed.
void CoinCollectorTurret::TurretBehaviour() {
    ShowBeam(myLineRenderer.Get(), Head(), targetEnemy.Get());
    CollectCoinScript* coin = TargetCoin();
    // GrabCoin sets the grabbed state, so later frames only redraw the beam and start no second
    // flight.
    if (coin && !coin->IsGrabbed()) coin->GrabCoin(timeCoinCollection, &entity());
}

void CoinCollectorTurret::TurretBehaviourElse() {
    HideBeam(myLineRenderer.Get());
    if (td::AudioSource* hum = audioSource.Get()) hum->Stop();
}

// A coin claimed by another collector is left to it.
void CoinCollectorTurret::CustomTriggerStay() {
    td::AudioSource* hum = audioSource.Get();
    // The isPlaying test keeps the hum from starting over on each call.
    if (hum && !hum->isPlaying() && !stopBehaviour) hum->Play();
    if (!targetEnemy) return;
    CollectCoinScript* coin = TargetCoin();
    if (!coin) return;
    const td::Entity* claimant = coin->TurretHandler();
    if (!claimant) {
        coin->SetTurretHandler(&entity());
    } else if (claimant != &entity()) {
        targetEnemy = nullptr;
    }
}

void CoinCollectorTurret::CustomTriggerExit() {
    if (td::AudioSource* hum = audioSource.Get()) hum->Stop();
}

void CoinCollectorTurret::Register(td::Registry& registry) {
    registry.Component<CoinCollectorTurret>("CoinCollectorTurret")
        .Inherits<TurretBase>()
        .Field("timeCoinCollection", &CoinCollectorTurret::timeCoinCollection);
}

}  // namespace game
