/*
 * Creates each turret template as a preview and checks that it fits what the turret code reads
 * from it: type, target tag, price, sound, range trigger, child order and upgrades. One loop goes
 * through a table of five templates, hands each turret to ExpectTiersThatPayOff for its upgrades
 * and destroys it before the next. A log capture spans the whole loop, and errors logged during it
 * fail the test at the end.
 */
#include "game/turrets/TurretTest.h"

#include "construction/TurretValueScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace game::test {
namespace {

class TurretTemplatesTest : public TurretTest {
  protected:
    // Two upgrades, each priced, each better in some figure and worse in none, each with its own
    // mark for the base.
    static void ExpectTiersThatPayOff(const TurretBase& turret) {
        // An ASSERT here leaves this helper only; the caller goes on to destroy the turret and try
        // the next template.
        ASSERT_EQ(turret.upgrades.size(), 2u);
        ASSERT_NE(turret.tierMark.Get(), nullptr);
        EXPECT_EQ(turret.tierMark->entity().parent()->name(), "Base");
        EXPECT_FALSE(turret.tierMark->entity().activeSelf()) << "no mark as built";
        // The running figures start as built and then take on each tier's result, so the second
        // upgrade is measured against the first and not against the bare turret.
        float damage = turret.damage, interval = turret.rateOfFire, radius = turret.radius;
        std::string lastMark;
        for (const TurretTier& tier : turret.upgrades) {
            EXPECT_GT(tier.price, 0);
            EXPECT_TRUE(tier.mark) << "each tier shows";
            EXPECT_NE(tier.mark.path(), lastMark);
            lastMark = tier.mark.path();
            // A figure of 0 in a tier means "unchanged": a tier with damage 0 on a turret of 20
            // still deals 20.
            const float nextDamage = tier.damage > 0 ? tier.damage : damage;
            const float nextInterval = tier.rateOfFire > 0 ? tier.rateOfFire : interval;
            const float nextRadius = tier.radius > 0 ? tier.radius : radius;
            EXPECT_GE(nextDamage, damage);
            // The interval is the time between shots, so better means smaller here, unlike damage
            // and radius.
            EXPECT_LE(nextInterval, interval);
            EXPECT_GE(nextRadius, radius);
            EXPECT_TRUE(nextDamage > damage || nextInterval < interval || nextRadius > radius);
            damage = nextDamage, interval = nextInterval, radius = nextRadius;
        }
    }
};

// What the turret code and the build grid expect of every template the build menu offers.
TEST_F(TurretTemplatesTest, EveryTurretTemplateHasTheLayoutItsComponentsExpect) {
    struct Case {
        const char* name;
        PUType type;
        const char* targetTag;
        bool loopingSound;
    };
    const Case cases[] = {
        {"MachineGun", PUType::MachineGunDamage, "Enemy", false},
        {"MissileLauncher", PUType::MissileLauncherDamage, "Enemy", false},
        {"AntiAir", PUType::AntiAirDamage, "AirEnemy", false},
        {"Laser", PUType::LaserDamage, "Enemy", true},
        {"CoinCollector", PUType::None, "Coin", true},
    };
    td::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TurretBase* turret = AddPreview(c.name, {0, 0});
        Frames(1);
        EXPECT_EQ(turret->CurrentState(), TurretBase::State::Placed);
        EXPECT_EQ(turret->type, c.type);
        EXPECT_EQ(turret->targetTag, c.targetTag);
        const td::Entity& root = turret->entity();
        const auto* price = root.GetComponent<TurretValueScript>();
        ASSERT_NE(price, nullptr);
        EXPECT_GT(price->value, 0);
        const auto* sound = root.GetComponent<td::AudioSource>();
        ASSERT_NE(sound, nullptr);
        EXPECT_TRUE(sound->clip);
        EXPECT_EQ(sound->loop, c.loopingSound);
        const auto* range = root.GetComponent<td::CircleCollider2D>();
        ASSERT_NE(range, nullptr);
        EXPECT_TRUE(range->isTrigger);
        // The trigger decides which units are reported and radius is the figure the turret states;
        // they have to agree in the template.
        EXPECT_FLOAT_EQ(range->radius, turret->radius);
        // Head and RangeIndicator fetch children by position, the indicator being the last one, so
        // the count is asserted before either is called.
        ASSERT_GE(root.childCount(), 3);
        EXPECT_NE(Head(turret)->GetComponent<td::SpriteRenderer>(), nullptr);
        td::Entity* indicator = RangeIndicator(turret);
        EXPECT_NE(indicator->GetComponent<td::SpriteRenderer>(), nullptr);
        // The indicator is scaled by the radius itself, so its sprite shows the true range only as
        // long as both stay equal.
        EXPECT_EQ(indicator->localScale(), (td::Vector3{turret->radius, turret->radius, 0}));
        ExpectTiersThatPayOff(*turret);
        td::Engine::Get().world().Destroy(&turret->entity());
        Frames(1);
    }
    for (const auto& line : log.Lines()) {
        EXPECT_NE(line.level, td::LogLevel::Error) << line.text;
    }
}

}  // namespace
}  // namespace game::test
