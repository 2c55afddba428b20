/*
 * Fires a reusable set of missiles in place of direct hits. Once the interval has elapsed,
 * TurretBehaviour asks NextMissileIndex for a docked missile and hands it the target and the
 * current damage; from then on the missile flies, hits and docks by itself. Alive tells the
 * launcher which missiles are away.
 */
#include "turrets/MissileLauncherTurret.h"

#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"

namespace game {

void MissileLauncherTurret::Start() {
    Init();
}

void MissileLauncherTurret::Init() {
    TurretBase::Init();
    // Every launch sets the real damage.
    for (const td::Ref<MissileScript>& missile : missileScripts) {
        // Init takes the missile's current parent as its socket, so the missiles must be docked
        // when this runs.
        if (missile) missile->Init(missileSpeed, 0, this);
    }
}

void MissileLauncherTurret::TurretBehaviour() {
    if (!IntervalElapsed()) return;
    const std::int32_t next = NextMissileIndex();
    // All in flight, or only the last one is home: try again next frame.
    if (next < 0) return;
    previousMissileIndex = next;
    if (td::AudioSource* sound = audioSource.Get()) sound->Play();
    missileScripts[static_cast<size_t>(next)]->Activate(targetEnemy.Get(), damage);
    // The interval restarts only on a real launch, so a turret that found no missile fires as soon
    // as one is ready.
    fireTime = td::Time::time();
}

void MissileLauncherTurret::Dismantle() {
    for (const td::Ref<MissileScript>& missile : missileScripts) {
        // A launched missile has been detached from its socket and would outlive the turret, so it
        // is destroyed separately.
        if (missile && missile->Alive()) td::Engine::Get().world().Destroy(&missile->entity());
    }
    TurretBase::Dismantle();
}

std::int32_t MissileLauncherTurret::NextMissileIndex() const {
    for (size_t i = 0; i < missileScripts.size(); ++i) {
        const MissileScript* missile = missileScripts[i].Get();
        const auto index = static_cast<std::int32_t>(i);
        // With three docked missiles and index 0 launched last, this returns 1. If 0 is home again
        // at the next shot, it returns 0, so missile 2 is used only when an earlier one is away.
        if (missile && !missile->Alive() && index != previousMissileIndex) return index;
    }
    return -1;
}

// Every missile, docked or in flight, flies at the new speed.
void MissileLauncherTurret::TierTaken(const TurretTier& taken) {
    if (taken.missileSpeed <= 0) return;
    missileSpeed = taken.missileSpeed;
    for (const td::Ref<MissileScript>& missile : missileScripts) {
        if (MissileScript* script = missile.Get()) script->SetSpeed(missileSpeed);
    }
}

void MissileLauncherTurret::Register(td::Registry& registry) {
    registry.Component<MissileLauncherTurret>("MissileLauncherTurret")
        .Inherits<TurretBase>()
        .Field("missileSpeed", &MissileLauncherTurret::missileSpeed)
        .Field("missileScripts", &MissileLauncherTurret::missileScripts)
        .Property("previousMissileIndex", &MissileLauncherTurret::PreviousMissileIndex);
}

}  // namespace game
