// The power-up screen played on its real scene: the labels of offered and running power-ups, the
// buttons that switch off while their power-up runs, and the rewarded advertisement that grants a
// power-up only when it was watched to its end.

#include "powerups/PowerUpsListUpdater.h"

#include "ManualClock.h"
#include "app/GameManager.h"
#include "game/GameRegistry.h"
#include "powerups/PowerUpUIInfo.h"

#include "platform/ads/AdvertisingService.h"
#include "platform/ads/LocalAdsBehaviour.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UISystem.h"
#include "support/EngineTest.h"
#include "support/RunBinary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace game::test {
namespace {

using td::test::kFrame;

// The wall clock starts here and stays until a test sets it; playing frames does not use up a
// power-up's minutes.
constexpr std::int64_t kNow = 1'700'000'000;
// The rewarded placement lasts 6 real seconds in the advertising settings.
constexpr double kRewardedAdSeconds = 6;

// The name is the card's entity under Canvas/Cards, and the type is the power-up its button must
// grant.
struct Card {
    const char* name;
    PUType type;
};
// The order matters: kLaser is entry 3, the laser test takes entries 0 to 2 as the others, and the
// advertisement titles are matched by position.
constexpr Card kCards[] = {{"MachineGun", PUType::MachineGunDamage},
                           {"MissileLauncher", PUType::MissileLauncherDamage},
                           {"AntiAir", PUType::AntiAirDamage},
                           {"Laser", PUType::LaserDamage}};

// There is no SetUp: each test calls Open itself, because the advertisement behaviour and the
// language must be chosen before the engine is built. Tests that try several cases pair each Open
// with their own TearDown.
class PowerUpPanelTest : public ::testing::Test {
  protected:
    // The data path, language, build flags and game registration are set before the engine is
    // constructed, so it starts with them in place.
    void Open(td::LocalAdsBehaviour ads = td::LocalAdsBehaviour::Finish, const char* language = "en") {
        td::Debug::SetStderrEnabled(false);
        td::Application::SetPersistentDataPath(dataDir_.path());
        td::Application::SetSystemLanguage(language);
        td::Application::SetEditor(false);
        td::Application::SetDevelopmentBuild(false);
        td::Engine::SetGameRegistration(&RegisterGameTypes);
        engine_ = std::make_unique<td::Engine>(
            td::EngineOptions{.contentRoot = TD_TEST_CONTENT_DIR, .seed = 1, .ads = ads});
        ASSERT_TRUE(engine_->scenes().LoadSceneNow("Scenes/powerupscene"));
        // The advertising service needs half a second to start.
        PlaySeconds(0.6);
    }
    // Tests that loop call this by hand and the framework calls it once more at the end; resetting
    // an empty engine_ does nothing, so the second call does no harm.
    void TearDown() override {
        engine_.reset();
        td::Engine::SetGameRegistration(nullptr);
        td::Debug::SetStderrEnabled(true);
    }
    // Plays whole frames until the engine's real time has advanced by at least the given seconds.
    // The 1e-9 of slack absorbs rounding, so that PlaySeconds(kFrame) runs one frame and not a
    // second one for a sum that falls a hair short.
    void PlaySeconds(double seconds) {
        const double until = engine_->time().realtime + seconds - 1e-9;
        while (engine_->time().realtime < until) {
            engine_->input().BeginFrame();
            engine_->Frame(kFrame);
        }
    }
    td::Button& ButtonOf(const Card& card) const {
        return *engine_->world()
                    .FindByPath(std::string("Canvas/Cards/") + card.name + "/Button")
                    ->GetComponent<td::Button>();
    }
    // The label is found as a Text at or below the button's entity, so it is read whichever text
    // the card shows at the moment.
    std::string LabelOf(const Card& card) const {
        return ButtonOf(card).entity().GetComponentInChildren<td::Text>()->text;
    }
    bool Pressable(const Card& card) const { return ButtonOf(card).IsInteractable(); }
    // The result tells whether the button took the press; it is false for a button that is
    // switched off.
    bool Press(const Card& card) { return engine_->ui().Click(ButtonOf(card)); }
    PowerUpsController& PowerUps() const { return GameManager::Instance()->powerUps; }

    // A reference to the table's own entry, not a copy.
    static constexpr const Card& kLaser = kCards[3];

    ManualClock clock_{kNow};
    td::test::TempDir dataDir_;
    td::LogCapture log_;
    std::unique_ptr<td::Engine> engine_;
};

TEST_F(PowerUpPanelTest, WithNothingRunningEveryButtonOffersItsMinutesInTheDeviceLanguage) {
    struct Case {
        const char* language;
        const char* label;
    };
    for (const Case c : {Case{"en", "20 minutes upgrade!"}, Case{"es", "20 minutos de mejora."}}) {
        SCOPED_TRACE(c.language);
        Open(td::LocalAdsBehaviour::Finish, c.language);
        for (const Card& card : kCards) {
            EXPECT_EQ(LabelOf(card), c.label) << card.name;
            EXPECT_TRUE(Pressable(card)) << card.name;
        }
        // Closes this language's engine so that the next Open builds a new one with the other
        // language.
        TearDown();
    }
}

TEST_F(PowerUpPanelTest, AWatchedAdvertisementStartsTheLaserAndItsButtonCountsDownWhileSwitchedOff) {
    Open();
    ASSERT_TRUE(Press(kLaser));
    EXPECT_EQ(PowerUps().IsPowerUpActive(PUType::LaserDamage), nullptr)
        << "not before the advertisement ends";
    // 5.5 of the 6 seconds have now been played, so a reward given early would show here.
    PlaySeconds(kRewardedAdSeconds - 0.5);
    EXPECT_EQ(PowerUps().IsPowerUpActive(PUType::LaserDamage), nullptr);

    // The remaining 0.5 s reaches the advertisement's end, and two more frames leave room for the
    // reward to be granted and the label to be rewritten.
    PlaySeconds(0.5 + 2 * kFrame);
    const PowerUp* laser = PowerUps().IsPowerUpActive(PUType::LaserDamage);
    ASSERT_NE(laser, nullptr);
    // The start is taken from the wall clock, which stood still during the advertisement, so the
    // full 20:00 is left.
    EXPECT_EQ(laser->LastActivationTimeInSeconds(), kNow);
    EXPECT_EQ(LabelOf(kLaser), "20:00 remaining");
    EXPECT_FALSE(Pressable(kLaser));
    EXPECT_FALSE(Press(kLaser)) << "a running power-up's button ignores presses";
    for (const Card& other : {kCards[0], kCards[1], kCards[2]}) {
        EXPECT_EQ(LabelOf(other), "20 minutes upgrade!") << other.name;
        EXPECT_TRUE(Pressable(other)) << other.name;
    }

    clock_.Set(kNow + 61);
    PlaySeconds(kFrame);
    EXPECT_EQ(LabelOf(kLaser), "18:59 remaining");
}

TEST_F(PowerUpPanelTest, TheRemainingTimeFollowsTheWallClockAndEndsWithTheExpiryCheck) {
    Open();
    PowerUps().ActivatePowerUp(PUType::LaserDamage);
    // The labels are 1200 s less the elapsed time: 1200 - 307 = 893 s gives 14:53, and 1200 - 1201
    // = -1 s is held at 00:00.
    struct Case {
        std::int64_t elapsed;
        const char* label;
    };
    // 10 minutes with the app closed count as well; once the time is up the label rests at zero
    // until the expiry check, at most 5 seconds later, offers the power-up again.
    for (const Case c :
         {Case{0, "20:00 remaining"}, Case{307, "14:53 remaining"}, Case{600, "10:00 remaining"},
          Case{1199, "00:01 remaining"}, Case{1201, "00:00 remaining"}}) {
        clock_.Set(kNow + c.elapsed);
        // A single frame refreshes the label, yet is too short for the five cases together to
        // reach the expiry check, so the last one still finds the power-up running.
        PlaySeconds(kFrame);
        EXPECT_EQ(LabelOf(kLaser), c.label) << c.elapsed;
    }
    // A full check interval is certain to contain a check, wherever in the interval the cases
    // above stopped.
    PlaySeconds(GameManager::kPowerUpsCheckSeconds + 2 * kFrame);
    EXPECT_EQ(LabelOf(kLaser), "20 minutes upgrade!");
    EXPECT_TRUE(Pressable(kLaser));
}

// Entries made in code (the file refuses such durations) still count down without overflowing.
TEST_F(PowerUpPanelTest, TheRemainingTimeOfAnyDurationCannotOverflow) {
    struct Case {
        std::int32_t minutes;
        const char* label;
    };
    // The largest duration is 2147483647 * 60 = 128849018820 s, far beyond 32 bits, so the seconds
    // need a wider type. The smallest is negative and must read as no time left.
    for (const Case c : {Case{INT32_MAX, "2147483647:00 remaining"}, Case{INT32_MIN, "00:00 remaining"}}) {
        SCOPED_TRACE(c.minutes);
        Open();
        const PowerUp& laser = PowerUps().AvailablePowerUps()[3];
        // The new controller is built in full before the assignment replaces the old one, so laser
        // is read while the old list still stands. Starting at kNow, the entry has its whole
        // duration left.
        PowerUps() = PowerUpsController(
            PowerUps().AvailablePowerUps(),
            {PowerUp(laser.Type(), laser.SharedName(), c.minutes, laser.Multiplier(), kNow)});
        PlaySeconds(kFrame);
        EXPECT_EQ(LabelOf(kLaser), c.label);
        TearDown();
    }
}

TEST_F(PowerUpPanelTest, AnAdvertisementNotWatchedToItsEndGrantsNothing) {
    for (const td::LocalAdsBehaviour ads :
         {td::LocalAdsBehaviour::Skip, td::LocalAdsBehaviour::Fail, td::LocalAdsBehaviour::NotReady}) {
        SCOPED_TRACE(std::string(td::LocalAdsBehaviourName(ads)));
        Open(ads);
        // The press itself is accepted in all three cases, even when no advertisement is ready;
        // what differs is how the advertisement turns out.
        ASSERT_TRUE(Press(kLaser));
        // Half a second more than a full advertisement, so that a reward arriving late would be
        // caught too.
        PlaySeconds(kRewardedAdSeconds + 0.5);
        EXPECT_TRUE(PowerUps().ActivePowerUps().empty());
        EXPECT_EQ(LabelOf(kLaser), "20 minutes upgrade!");
        EXPECT_TRUE(Pressable(kLaser));
        TearDown();
    }
}

TEST_F(PowerUpPanelTest, PressIdZeroIsRefusedWithoutAnAdvertisement) {
    Open();
    auto* panel = engine_->world().FindByPath("PowerUps")->GetComponent<PowerUpsListUpdater>();
    // Called directly, since each card's button carries a real type and could not send 0.
    panel->ActivatePowerUp(0);
    EXPECT_EQ(panel->nextType(), PUType::None);
    EXPECT_FALSE(engine_->ads().isShowing());
    bool logged = false;
    for (const auto& line : log_.Lines())
        logged |= line.text == "Zero is not a valid id. Check PUType in PowerUp class to see the enum.";
    EXPECT_TRUE(logged);
    // Fires the reward by hand while nextType is still None, as if an advertisement had been
    // watched.
    panel->ActivatePowerUpEvent();
    EXPECT_TRUE(PowerUps().ActivePowerUps().empty()) << "a reward for no type grants nothing";
}

// Each button's advertisement is about the turret family its power-up strengthens (the machine
// gun's once spoke of the laser, the first card of the rotation).
TEST_F(PowerUpPanelTest, EveryButtonAsksForTheRewardedPlacementWithItsOwnType) {
    Open();
    auto* panel = engine_->world().FindByPath("PowerUps")->GetComponent<PowerUpsListUpdater>();
    const char* titles[] = {"Machine gun power-up", "Missile launcher power-up", "Anti-air power-up",
                            "Laser power-up"};
    // The card must be bound by reference: &card - kCards gives its position in the table and so
    // its title, 3 for the laser. A copy would lie outside the array.
    for (const Card& card : kCards) {
        EXPECT_EQ(ButtonOf(card).GetComponent<PowerUpUIInfo>()->Type, card.type);
        ASSERT_TRUE(Press(card)) << card.name;
        EXPECT_EQ(panel->nextType(), card.type) << card.name;
        EXPECT_TRUE(engine_->ads().isShowing()) << card.name;
        const td::Entity* title = engine_->world().FindByPath("Advertisement/Title");
        ASSERT_NE(title, nullptr) << card.name;
        EXPECT_EQ(title->GetComponent<td::Text>()->text, titles[&card - kCards]) << card.name;
        // Each advertisement is played out before the next button is pressed, so nextType and the
        // title belong to one card at a time.
        PlaySeconds(kRewardedAdSeconds + 2 * kFrame);
        EXPECT_NE(PowerUps().IsPowerUpActive(card.type), nullptr) << card.name;
    }
    // The wall clock has not moved during the four advertisements, so the first power-up still
    // runs when the last is granted.
    EXPECT_EQ(PowerUps().ActivePowerUps().size(), 4u);
}

}  // namespace
}  // namespace game::test
