// The match HUD reads the battle out on real levels: the round label follows the rounds, the
// next-enemy box is labelled, and a banner names a new enemy kind and what stops it about three
// seconds before the kind first appears.

#include "enemies/EnemyType.h"
#include "enemies/EnemyWarningBanner.h"
#include "game/app/ShellTest.h"
#include "match/EnemyWavesGameMode.h"

#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/widgets/Text.h"

#include <set>

namespace game::test {
namespace {

class RoundsAndWarningsTest : public ShellTest {
  protected:
    void OpenLevel(const char* scene) {
        ASSERT_TRUE(engine().scenes().LoadSceneNow(scene));
        Frames(2);
    }
    std::string Label(const char* path) {
        const td::Entity* entity = world().FindByPath(path);
        return entity ? entity->GetComponent<td::Text>()->text : "<no " + std::string(path) + ">";
    }
    // The first active unit of the director tagged as an aircraft, if any.
    bool AnAircraftIsOnTheField() {
        for (const td::Entity* unit : world().FindByPath("EnemyWaveMaker")->children()) {
            if (unit->activeSelf() && unit->CompareTag("AirEnemy")) return true;
        }
        return false;
    }
};

// 01-07: ground units in round 1, the first jets in round 2.
TEST_F(RoundsAndWarningsTest, TheRoundLabelCountsTheRoundsAndABannerWarnsOfAircraftBeforeTheFirstOne) {
    OpenLevel("01-07");
    // No turrets are built: lives enough for every unit to walk through.
    world().FindByPath("GameMode")->GetComponent<EnemyWavesGameMode>()->lives = 10000;
    EXPECT_EQ(Label("Canvas/RoundLabel/Text"), "Round 1/5");
    EXPECT_EQ(Label("Canvas/NextEnemy/Label"), "Next");
    const auto* banner = world().FindByPath("Canvas/WarningBanner")->GetComponent<EnemyWarningBanner>();

    std::set<std::string> roundsSeen;
    float bannerAt = -1;
    std::string bannerText;
    for (int frame = 0; frame < 200 * 60 && !AnAircraftIsOnTheField(); ++frame) {
        Frames(1);
        roundsSeen.insert(Label("Canvas/RoundLabel/Text"));
        if (bannerAt < 0 && banner->Shown() == EnemyType::EnemyType05) {
            bannerAt = td::Time::time();
            bannerText = Label("Canvas/WarningBanner/Text");
        }
    }
    ASSERT_TRUE(AnAircraftIsOnTheField());
    const float firstAircraftAt = td::Time::time();
    ASSERT_GE(bannerAt, 0) << "no warning before the first aircraft";
    EXPECT_NEAR(firstAircraftAt - bannerAt, banner->secondsAhead, 0.25f);
    EXPECT_NE(bannerText.find("Only anti-air turrets hit them."), std::string::npos) << bannerText;
    EXPECT_TRUE(world().FindByPath("Canvas/WarningBanner/Icons/Icon4")->activeSelf()) << "the jet's icon";
    EXPECT_FALSE(world().FindByPath("Canvas/WarningBanner/Icons/Icon0")->activeSelf());
    EXPECT_EQ(roundsSeen, (std::set<std::string>{"Round 1/5", "Round 2/5"}));

    Frames(static_cast<int>(banner->secondsShown * 60));
    EXPECT_FALSE(banner->Shown().has_value()) << "the banner goes after a few seconds";
    EXPECT_FALSE(world().FindByPath("Canvas/WarningBanner/Text")->activeSelf());
}

TEST_F(RoundsAndWarningsTest, TheFirstKindOfTheLevelIsAnnouncedDuringTheCountdownInSpanishToo) {
    td::Application::SetSystemLanguage("es");
    OpenLevel("02-02");
    EXPECT_EQ(Label("Canvas/RoundLabel/Text"), "Ronda 1/4");
    EXPECT_EQ(Label("Canvas/NextEnemy/Label"), "Próximo");
    const auto* banner = world().FindByPath("Canvas/WarningBanner")->GetComponent<EnemyWarningBanner>();
    EXPECT_FALSE(banner->Shown().has_value());
    // 02-02 opens with jets: 12 s of countdown and 2 s of wait before the first.
    Frames(12 * 60);
    EXPECT_EQ(banner->Shown(), EnemyType::EnemyType05);
    EXPECT_NE(Label("Canvas/WarningBanner/Text").find("Solo las torretas antiaéreas"), std::string::npos);
}

}  // namespace
}  // namespace game::test
