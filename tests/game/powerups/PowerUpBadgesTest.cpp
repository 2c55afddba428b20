// A level's HUD shows each running power-up as its icon with the minutes and seconds it has left,
// in both languages alike, and nothing while none runs or while the build view takes the corner.

#include "ManualClock.h"
#include "app/GameManager.h"
#include "game/GameRegistry.h"
#include "match/GameEventSystem.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"
#include "support/EngineTest.h"
#include "support/RunBinary.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace game::test {
namespace {

constexpr std::int64_t kNow = 1'700'000'000;

// The parameter is the system language. Level 02-01 is played with a wall clock that the test sets
// by hand, so the expected times are exact however many frames run in between.
class PowerUpBadgesTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        td::Debug::SetStderrEnabled(false);
        td::Application::SetPersistentDataPath(dataDir_.path());
        td::Application::SetSystemLanguage(GetParam());
        td::Engine::SetGameRegistration(&RegisterGameTypes);
        engine_ =
            std::make_unique<td::Engine>(td::EngineOptions{.contentRoot = TD_TEST_CONTENT_DIR, .seed = 1});
        ASSERT_TRUE(engine_->scenes().LoadSceneNow("02-01"));
        Frames(1);
    }
    // The engine is destroyed before the registration is cleared, so the game types stay
    // registered for as long as it lives.
    void TearDown() override {
        engine_.reset();
        td::Engine::SetGameRegistration(nullptr);
        td::Debug::SetStderrEnabled(true);
    }
    // A change to the clock or the power-ups is followed by at least one frame before a badge is
    // read, since the badges are brought up to date while frames run.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine_->input().BeginFrame();
            engine_->Frame(td::test::kFrame);
        }
    }
    // The lookup is dereferenced unchecked, so the name must exist under Canvas/PowerUps.
    // Switched-off badges are found as well, which lets the test ask whether they are active.
    td::Entity& Badge(const char* name) const {
        return *engine_->world().FindByPath(std::string("Canvas/PowerUps/") + name);
    }
    std::string TimeOf(const char* name) const {
        return Badge(name).Find("Time")->GetComponent<td::Text>()->text;
    }

    // Declared before the engine, the clock and the data folder are built first and destroyed
    // last.
    ManualClock clock_{kNow};
    td::test::TempDir dataDir_;
    std::unique_ptr<td::Engine> engine_;
};

TEST_P(PowerUpBadgesTest, EachRunningPowerUpShowsItsTimeLeftAndTheBadgesCloseUp) {
    for (const char* name : {"MachineGun", "MissileLauncher", "AntiAir", "Laser"})
        EXPECT_FALSE(Badge(name).activeSelf()) << name << ": no power-up runs";

    GameManager::Instance()->powerUps.ActivatePowerUp(PUType::LaserDamage);
    Frames(1);
    ASSERT_TRUE(Badge("Laser").activeSelf());
    EXPECT_EQ(TimeOf("Laser"), "20:00");
    EXPECT_EQ(Badge("Laser").GetComponent<td::RectTransform>()->anchoredPosition(), td::Vector2(0, 0))
        << "the only badge shown takes the first place";
    // Of the 1200 s, 1200 - 61 = 1139 s are left, which is 18 min 59 s.
    clock_.Set(kNow + 61);
    Frames(1);
    EXPECT_EQ(TimeOf("Laser"), "18:59");

    // Started at kNow + 61, this power-up ends at kNow + 1261, 61 s after the laser. The checks at
    // the end need that gap.
    GameManager::Instance()->powerUps.ActivatePowerUp(PUType::MachineGunDamage);
    Frames(1);
    EXPECT_TRUE(Badge("MachineGun").activeSelf());
    EXPECT_EQ(TimeOf("MachineGun"), "20:00");
    EXPECT_EQ(Badge("MachineGun").GetComponent<td::RectTransform>()->anchoredPosition(), td::Vector2(0, 0));
    EXPECT_NE(Badge("Laser").GetComponent<td::RectTransform>()->anchoredPosition(), td::Vector2(0, 0))
        << "the laser's badge moves beside the machine gun's";

    GameEventSystem::BroadcastStartEditView();
    Frames(1);
    EXPECT_FALSE(Badge("Laser").activeSelf()) << "the build view's buttons take the corner";
    GameEventSystem::BroadcastEndEditView();
    Frames(1);
    EXPECT_TRUE(Badge("Laser").activeSelf());

    // The laser now has exactly 0 s left and the machine gun 61 s, so one badge must go while the
    // other stays.
    clock_.Set(kNow + 20 * 60);
    Frames(1);
    EXPECT_FALSE(Badge("Laser").activeSelf()) << "over at its end, before the expiry check removes it";
    EXPECT_TRUE(Badge("MachineGun").activeSelf());
    clock_.Set(kNow + 40 * 60);  // past both ends and the 5-second expiry check
    // Moving the wall clock ends the power-up, but the expiry check is paced by played time, so
    // frames must run too before the list is empty.
    Frames(6 * 60);
    EXPECT_FALSE(Badge("MachineGun").activeSelf()) << "gone once the power-up has expired";
    EXPECT_TRUE(GameManager::Instance()->powerUps.ActivePowerUps().empty());
}

// Both languages share the expected strings, because a badge shows only figures.
INSTANTIATE_TEST_SUITE_P(Languages, PowerUpBadgesTest, ::testing::Values("en", "es"));

}  // namespace
}  // namespace game::test
