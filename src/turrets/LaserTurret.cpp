/*
 * Runs a beam weapon on top of TurretBase's targeting. The beam is redrawn in every frame with a
 * target, while damage falls only when the interval has elapsed. rateOfFire is the live interval
 * that shrinks with the hits, and originRateOfFire keeps the value it is restored to.
 */
#include "turrets/LaserTurret.h"

#include "turrets/TurretBeam.h"

#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"

namespace game {

void LaserTurret::Start() {
    Init();
}

void LaserTurret::Init() {
    TurretBase::Init();
    // The base Init writes its default rotation speed, so this has to come after it.
    rotationSpeed = kLaserRotationSpeed;
    originRateOfFire = rateOfFire;
    const td::Entity* head = Head();
    myLineRenderer = head ? head->GetComponent<td::LineRenderer>() : nullptr;
    if (!myLineRenderer)
        td::Debug::Logf(td::LogLevel::Error, "Laser '{}' has no line renderer on its head", entity().Path());
    HideBeam(myLineRenderer.Get());
}

void LaserTurret::TurretBehaviour() {
    ShowBeam(myLineRenderer.Get(), Head(), targetEnemy.Get());
    if (!IntervalElapsed()) return;
    fireTime = td::Time::time();
    // Each hit leaves 75 percent of the interval: 1 second becomes 0.75, then 0.5625.
    rateOfFire = rateOfFire + rateOfFire * kIntervalChangePerHit;
    HitEnemy(targetEnemy.Get());
}

void LaserTurret::TurretBehaviourElse() {
    HideBeam(myLineRenderer.Get());
    rateOfFire = originRateOfFire;
}

void LaserTurret::CustomTriggerStay() {
    td::AudioSource* hum = audioSource.Get();
    if (hum && !hum->isPlaying() && !stopBehaviour) hum->Play();
}

void LaserTurret::CustomTriggerExit() {
    if (td::AudioSource* hum = audioSource.Get()) hum->Stop();
    rateOfFire = originRateOfFire;
}

void LaserTurret::TierTaken(const TurretTier& taken) {
    // The base has already put the tier's interval into rateOfFire; this makes later resets return
    // to it. A tier with 0 keeps the old one.
    if (taken.rateOfFire > 0) originRateOfFire = taken.rateOfFire;
}

void LaserTurret::Register(td::Registry& registry) {
    registry.Component<LaserTurret>("LaserTurret")
        .Inherits<TurretBase>()
        .Property("originRateOfFire", &LaserTurret::OriginRateOfFire);
}

}  // namespace game
