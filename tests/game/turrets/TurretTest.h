#pragma once
// A fixture for turret tests: real turret and enemy templates in a bare scene. Units stand where
// they are put (their walking is switched off) so that a test decides when they enter and leave a
// turret's range; a turret's root is half a tile below-left of where it stands, as on a build tile.

#include "enemies/ZombieMovementBehavior.h"
#include "game/GameRegistry.h"
#include "match/GameEventSystem.h"
#include "match/GameMode.h"
#include "match/TurretDefenseGameMode.h"
#include "support/EngineTest.h"
#include "turrets/TurretBase.h"
#include "turrets/TurretPowerUps.h"

#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/engine/Instantiate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace game::test {

inline constexpr float kFrame = static_cast<float>(td::test::kFrame);
// The turret's head and range centre relative to its root.
inline constexpr td::Vector3 kTurretCentre{0.5f, 0.5f, 0};

class TurretTest : public td::test::EngineTest {
  protected:
    TurretTest() : EngineTest(&RegisterGameTypes) {}

    void TearDown() override {
        UsePowerUpsForTesting(nullptr);
        EngineTest::TearDown();
    }

    // A preview of the template "Prefabs/Turrets/<name>" whose centre is at `centre`; it
    // initialises itself before its first frame.
    template <typename Kind = TurretBase>
    Kind* AddPreview(const std::string& name, td::Vector3 centre) {
        td::Entity* turret = td::Instantiate("Prefabs/Turrets/" + name, centre - kTurretCentre);
        EXPECT_NE(turret, nullptr) << name;
        Kind* kind = turret ? turret->GetComponent<Kind>() : nullptr;
        EXPECT_NE(kind, nullptr) << name;
        return kind;
    }
    // The same, built: one frame for it to initialise, then the player's confirmation.
    template <typename Kind = TurretBase>
    Kind* AddBuilt(const std::string& name, td::Vector3 centre) {
        Kind* kind = AddPreview<Kind>(name, centre);
        Frames(1);
        GameEventSystem::BroadcastPlaceTurrets();
        return kind;
    }

    // A unit of the enemy template whose hitbox is at `hitboxAt`; it stays there.
    td::Entity* AddUnit(td::Vector3 hitboxAt, float health = 1000,
                        const std::string& path = "Prefabs/Enemies/Runner") {
        td::Entity* unit = td::Instantiate(path, {});
        auto* behaviour = unit->GetComponent<ZombieMovementBehavior>();
        behaviour->SetEnabled(false);
        behaviour->health = health;
        behaviour->originHealth = health;
        MoveUnit(unit, hitboxAt);
        return unit;
    }
    static td::Entity* Hitbox(td::Entity* unit) { return unit->Find("Hitbox"); }
    static void MoveUnit(td::Entity* unit, td::Vector3 hitboxAt) {
        unit->SetPosition(hitboxAt - Hitbox(unit)->localPosition());
    }
    static float Health(td::Entity* unit) { return unit->GetComponent<ZombieMovementBehavior>()->health; }
    static void Kill(td::Entity* unit) { unit->GetComponent<ZombieMovementBehavior>()->TakeDamage(1e9f); }
    // What a pool of one unit does when its unit dies and the next spawn of the same frame takes
    // it again: the unit is killed, activated and put back at the spawn point (`hitboxAt`).
    static void KillAndRespawn(td::Entity* unit, td::Vector3 hitboxAt) {
        auto* behaviour = unit->GetComponent<ZombieMovementBehavior>();
        Kill(unit);
        unit->SetActive(true);
        behaviour->SetEnabled(false);
        behaviour->health = behaviour->originHealth;  // as a unit back from its pool
        MoveUnit(unit, hitboxAt);
    }

    static td::Entity* Head(const TurretBase* turret) {
        return turret->entity().GetChild(TurretBase::kHeadChild);
    }
    static td::Entity* RangeIndicator(const TurretBase* turret) {
        return turret->entity().GetChild(turret->entity().childCount() - 1);
    }

    // A game mode that credits coins, as in a level scene.
    TurretDefenseGameMode* AddGameMode() {
        td::Entity* holder = world().CreateEntity("GameMode");
        auto* mode = holder->AddComponent<TurretDefenseGameMode>();
        holder->AddComponent<GameMode>();
        return mode;
    }

    // Plays frames until `done` holds (true) or `maxFrames` have passed (false).
    bool FramesUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    static float Now() { return td::Time::time(); }
    int CountEntitiesNamed(const std::string& name) {
        int count = 0;
        for (const auto& entity : world().entities()) {
            if (entity->name() == name && !entity->destroyRequested()) ++count;
        }
        return count;
    }
};

}  // namespace game::test
