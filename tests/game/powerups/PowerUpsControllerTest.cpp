/*
 * Checks the life of a power-up without an engine: it is copied from the catalogue on activation,
 * stamped with the current second, and removed by hand or by the status check. A ManualClock
 * supplies the time, so a test activates at one moment, moves the clock and then checks. Log
 * captures confirm the messages, including the silence when nothing happens. The expiry cases rest
 * on the distance between start and now, which counts the same in both directions.
 */
#include "powerups/PowerUpsController.h"

#include "ManualClock.h"

#include "platform/core/Debug.h"

#include <gtest/gtest.h>

#include <limits>

namespace game {
namespace {

constexpr std::int64_t kT = 1'700'000'000;
constexpr PUType kAllTypes[] = {PUType::None, PUType::MachineGunDamage, PUType::MissileLauncherDamage,
                                PUType::AntiAirDamage, PUType::LaserDamage};

// A blank power-up already has a duration of 20 minutes but a multiplier of 0. Copies share the
// name text by pointer, while the start time belongs to each copy.
TEST(PowerUp, ConstructionsAndCopies) {
    const PowerUp blank;
    EXPECT_EQ(blank.Type(), PUType::None);
    EXPECT_EQ(blank.Name(), "");
    EXPECT_EQ(blank.DurationInMinutes(), 20);
    EXPECT_EQ(blank.Multiplier(), 0.0f);
    EXPECT_EQ(blank.LastActivationTimeInSeconds(), 0);

    const PowerUp laser(PUType::LaserDamage, "Laser Damage", 15, 2.5f);
    EXPECT_EQ(laser.Type(), PUType::LaserDamage);
    EXPECT_EQ(laser.Name(), "Laser Damage");
    EXPECT_EQ(laser.DurationInMinutes(), 15);
    EXPECT_EQ(laser.Multiplier(), 2.5f);
    EXPECT_EQ(laser.LastActivationTimeInSeconds(), 0);

    PowerUp copy(laser);
    copy.SetLastActivationTimeInSeconds(kT);
    EXPECT_EQ(copy.SharedName().get(), laser.SharedName().get()) << "a copy shares the name text";
    EXPECT_EQ(laser.LastActivationTimeInSeconds(), 0);
}

// The order of the entries is part of what is checked, since other tests pick entries by index.
TEST(PowerUpsController, AnInitializedControllerHoldsTheCatalogue) {
    const PowerUpsController controller(true);
    struct Entry {
        PUType type;
        const char* name;
    };
    const Entry expected[] = {{PUType::MachineGunDamage, "MachineGun Damage"},
                              {PUType::MissileLauncherDamage, "Missile Launcher Damage"},
                              {PUType::AntiAirDamage, "Anti-Air Damage"},
                              {PUType::LaserDamage, "Laser Damage"}};
    ASSERT_EQ(controller.AvailablePowerUps().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const PowerUp& entry = controller.AvailablePowerUps()[i];
        EXPECT_EQ(entry.Type(), expected[i].type);
        EXPECT_EQ(entry.Name(), expected[i].name);
        EXPECT_EQ(entry.DurationInMinutes(), 20);
        // Exact comparison works because both sides are the same float literal; the double 1.3
        // would not be equal.
        EXPECT_EQ(entry.Multiplier(), 1.3f);
        EXPECT_EQ(entry.LastActivationTimeInSeconds(), 0);
    }
    EXPECT_TRUE(controller.ActivePowerUps().empty());
}

TEST(PowerUpsController, ActivationStartsACopyAtTheCurrentSecond) {
    test::ManualClock clock(kT);
    PowerUpsController controller(true);
    const td::LogCapture log;
    controller.ActivatePowerUp(PUType::MachineGunDamage);

    ASSERT_EQ(controller.ActivePowerUps().size(), 1u);
    const PowerUp* active = controller.IsPowerUpActive(PUType::MachineGunDamage);
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->Name(), "MachineGun Damage");
    EXPECT_EQ(active->LastActivationTimeInSeconds(), kT);
    // Compares the pointers, not the text, to show that activation did not duplicate the name.
    EXPECT_EQ(active->SharedName().get(), controller.AvailablePowerUps()[0].SharedName().get());
    EXPECT_EQ(controller.AvailablePowerUps()[0].LastActivationTimeInSeconds(), 0)
        << "the catalogue is untouched";
    for (const PUType other : {PUType::MissileLauncherDamage, PUType::AntiAirDamage, PUType::LaserDamage}) {
        EXPECT_EQ(controller.IsPowerUpActive(other), nullptr);
    }
    EXPECT_TRUE(log.Contains(td::LogLevel::Info, "Activating MachineGun Damage"));
}

TEST(PowerUpsController, ASecondActivationNeitherExtendsNorRestarts) {
    test::ManualClock clock(kT);
    PowerUpsController controller(true);
    controller.ActivatePowerUp(PUType::MachineGunDamage);
    clock.Set(kT + 300);
    // The capture starts after the first activation, so it sees only what the second one logs.
    const td::LogCapture log;
    controller.ActivatePowerUp(PUType::MachineGunDamage);
    EXPECT_EQ(controller.ActivePowerUps().size(), 1u);
    // Still kT and not kT + 300: the running entry keeps its first start time.
    EXPECT_EQ(controller.IsPowerUpActive(PUType::MachineGunDamage)->LastActivationTimeInSeconds(), kT);
    EXPECT_TRUE(log.Contains(td::LogLevel::Info, "PowerUp already active"));
}

TEST(PowerUpsController, TypesWithoutACatalogueEntryChangeNothing) {
    test::ManualClock clock(kT);
    PowerUpsController initialized(true);
    PowerUpsController empty(false);
    EXPECT_TRUE(empty.AvailablePowerUps().empty());
    EXPECT_TRUE(empty.ActivePowerUps().empty());
    const td::LogCapture log;
    initialized.ActivatePowerUp(PUType::None);
    // Even valid types do nothing on a controller without a catalogue, and they do so silently, as
    // the empty log below shows.
    for (const PUType type : kAllTypes) empty.ActivatePowerUp(type);
    EXPECT_TRUE(initialized.ActivePowerUps().empty());
    EXPECT_TRUE(empty.ActivePowerUps().empty());
    EXPECT_TRUE(log.Lines().empty());
}

// checkAt is the absolute second at which the status check runs, not an offset from the start.
struct ExpiryCase {
    std::int64_t checkAt;
    bool kept;
};

TEST(PowerUpsController, APowerUpEndsOnceMoreThanItsDurationHasPassed) {
    // The distance must exceed 20 x 60 = 1200 seconds. A clock set back counts just like one moved
    // ahead: 1800 seconds back ends the power-up, while exactly 1200 back keeps it.
    const ExpiryCase cases[] = {
        {kT + 1200, true},  // 1200 is not more than 20 x 60
        {kT + 1201, false},
        {kT - 1800, false},  // the clock set back by 30 minutes
        {kT - 1200, true},
    };
    for (const ExpiryCase& c : cases) {
        // Clock and controller are created anew for each case, so no case inherits an entry or a
        // time from the one before.
        test::ManualClock clock(kT);
        PowerUpsController controller(true);
        controller.ActivatePowerUp(PUType::MachineGunDamage);
        clock.Set(c.checkAt);
        const td::LogCapture log;
        controller.CheckPowerUpsStatus();
        EXPECT_EQ(controller.IsPowerUpActive(PUType::MachineGunDamage) != nullptr, c.kept) << c.checkAt - kT;
        EXPECT_EQ(log.Contains(td::LogLevel::Info, "MachineGun Damage deactivated"), !c.kept)
            << c.checkAt - kT;
    }
}

// The first two to be activated both run out, the third stays and the fourth runs out. A removal
// loop that skipped the neighbour of a removed entry could leave one behind.
TEST(PowerUpsController, OneCheckEndsEveryPowerUpThatRanOut) {
    test::ManualClock clock(kT);
    PowerUpsController controller(true);
    controller.ActivatePowerUp(PUType::MachineGunDamage);
    clock.Set(kT + 600);
    controller.ActivatePowerUp(PUType::MissileLauncherDamage);
    clock.Set(kT + 700);
    controller.ActivatePowerUp(PUType::LaserDamage);
    // Sets the clock back on purpose: start times need not rise in the order of activation, so the
    // check cannot stop at the first entry that is still running.
    clock.Set(kT + 10);
    controller.ActivatePowerUp(PUType::AntiAirDamage);

    // At kT + 1850: the machine gun (started kT), the laser (kT + 700 is 1150 away: kept), the
    // missile launcher (1250 away) and the anti-air (1840 away).
    clock.Set(kT + 1850);
    controller.CheckPowerUpsStatus();
    ASSERT_EQ(controller.ActivePowerUps().size(), 1u);
    EXPECT_EQ(controller.ActivePowerUps()[0].Type(), PUType::LaserDamage);
}

TEST(PowerUpsController, DeactivationRemovesTheEntryAndSaysSo) {
    test::ManualClock clock(kT);
    PowerUpsController controller(true);
    controller.ActivatePowerUp(PUType::AntiAirDamage);
    const td::LogCapture log;
    // Nothing is removed for a type that is not running: the result is false and no message is
    // logged.
    EXPECT_FALSE(controller.DeactivatePowerUp(PUType::LaserDamage));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(controller.DeactivatePowerUp(PUType::AntiAirDamage));
    EXPECT_TRUE(log.Contains(td::LogLevel::Info, "Anti-Air Damage deactivated"));
    EXPECT_EQ(controller.IsPowerUpActive(PUType::AntiAirDamage), nullptr);
}

// The duration is the same whether or not the power-up runs, and 0 stands for a type the catalogue
// does not hold.
TEST(PowerUpsController, DurationComesFromTheCatalogue) {
    test::ManualClock clock(kT);
    PowerUpsController controller(true);
    EXPECT_EQ(controller.GetPowerUpDuration(PUType::LaserDamage), 20);
    controller.ActivatePowerUp(PUType::LaserDamage);
    EXPECT_EQ(controller.GetPowerUpDuration(PUType::LaserDamage), 20);
    EXPECT_EQ(controller.GetPowerUpDuration(PUType::None), 0);
    EXPECT_EQ(PowerUpsController(false).GetPowerUpDuration(PUType::LaserDamage), 0);
}

// Passes the entries in through the constructor, as activation can produce neither such start
// times nor two entries of one type. Measured from kT, the smallest start lies farther away than
// 64 bits can express. The distance must stop at the maximum instead of wrapping round to a small
// or negative number, which would keep the entry alive.
TEST(PowerUpsController, StartTimesFromADamagedFileEndAtTheNextCheck) {
    test::ManualClock clock(kT);
    const std::int64_t extremes[] = {std::numeric_limits<std::int64_t>::min(),
                                     std::numeric_limits<std::int64_t>::max()};
    std::vector<PowerUp> active;
    for (const std::int64_t start : extremes) {
        active.emplace_back(PUType::LaserDamage, std::make_shared<const std::string>("Laser Damage"), 20,
                            1.3f, start);
    }
    // The temporary controller lives to the end of this statement, long enough to hand its
    // catalogue to the constructor.
    PowerUpsController controller(PowerUpsController(true).AvailablePowerUps(), active);
    controller.CheckPowerUpsStatus();
    EXPECT_TRUE(controller.ActivePowerUps().empty());
}

}  // namespace
}  // namespace game
