#include "turrets/LaserTurret.h"

#include "platform/content/Registry.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"

namespace game {

void LaserTurret::Start() {
    Init();
}

void LaserTurret::Init() {
    TurretBase::Init();
    rotationSpeed = kLaserRotationSpeed;
    originRateOfFire = rateOfFire;
    const td::Entity* head = Head();
    myLineRenderer = head ? head->GetComponent<td::LineRenderer>() : nullptr;
    if (!myLineRenderer)
        td::Debug::Logf(td::LogLevel::Error, "Laser '{}' has no line renderer on its head", entity().Path());
    HideBeam();
}

void LaserTurret::TurretBehaviour() {
    ShowBeamToTarget();
    if (!IntervalElapsed()) return;
    fireTime = td::Time::time();
    rateOfFire = rateOfFire + rateOfFire * kIntervalChangePerHit;
    HitEnemy(targetEnemy.Get());
}

void LaserTurret::TurretBehaviourElse() {
    HideBeam();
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

void LaserTurret::ShowBeamToTarget() {
    td::LineRenderer* beam = myLineRenderer.Get();
    if (!beam) return;
    const td::Entity* head = Head();
    const td::Entity* muzzle = head->childCount() > 0 ? head->GetChild(0) : head;
    beam->SetEnabled(true);
    beam->SetPosition(0, muzzle->position());
    beam->SetPosition(1, targetEnemy->position());
}

void LaserTurret::HideBeam() {
    if (td::LineRenderer* beam = myLineRenderer.Get()) beam->SetEnabled(false);
}

void LaserTurret::Register(td::Registry& registry) {
    registry.Component<LaserTurret>("LaserTurret")
        .Inherits<TurretBase>()
        .Property("originRateOfFire", &LaserTurret::OriginRateOfFire);
}

}  // namespace game
