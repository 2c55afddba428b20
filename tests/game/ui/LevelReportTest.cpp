// The report on the end-of-match panels of a real level (01-03): each turret's kind, tier, kills
// and damage in rows, the most damage first, the turrets beyond the rows summed up in the last one,
// and the match's coins, lives lost, rounds and time as the match counted them.

#include "construction/ButtonTurretSetter.h"
#include "enemies/EnemyWaveMaker.h"
#include "game/app/ShellTest.h"
#include "match/EnemyWavesGameMode.h"
#include "match/GameMode.h"
#include "turrets/TurretBase.h"
#include "ui/LevelReport.h"

#include "platform/core/Time.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UISystem.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace game::test {
namespace {

// Plays level 01-03 and compares the text cells of the lost panel's report with values worked out
// again from the live turrets and the match. Open has to come first, because the other helpers
// look entities up in the loaded world; the cells are read only after the lives are gone and the
// panel has come up. The clock test at the end needs no level and calls ClockText directly.
class LevelReportTest : public ShellTest {
  protected:
    void Open() {
        ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/World1/01-03"));
        Frames(1);
    }
    EnemyWavesGameMode& Match() { return *GameMode::InstanceAs<EnemyWavesGameMode>(); }
    // A failed ASSERT ends this helper but not the test that called it. The frame at the end lets
    // the game act on the click before the caller's next step.
    void Click(const std::string& path) {
        td::Entity* entity = world().FindByPath(path);
        ASSERT_NE(entity, nullptr) << path;
        ASSERT_TRUE(engine().ui().Click(*entity->GetComponent<td::Button>())) << path;
        Frames(1);
    }
    // Builds a machine gun on each of the first `count` build tiles that no widget covers.
    void BuildMachineGuns(int count) {
        Click("BuildCanvas/OpenButton");
        PlaySeconds(0.5);
        Click("BuildCanvas/TurretMenu/Turrets/MachineGun");
        PlaySeconds(0.5);
        const td::Camera& camera = *engine().cameras().main();
        int built = 0;
        for (const td::Entity* tile : world().FindByPath("BuildGrid")->children()) {
            if (built == count) break;
            // The tile's world position is projected to the screen first. If the ray hits a widget
            // there, the widget would take the tap instead of the tile, so the tile is passed over
            // and not counted.
            if (engine().ui().Raycast(camera.WorldToScreenPoint(tile->position()).xy())) continue;
            TapWorld(tile->position().xy());
            ++built;
        }
        // Fails when the grid runs out of uncovered tiles before `count` taps have been made.
        ASSERT_EQ(built, count);
        Click("BuildCanvas/BuildView/OkButton");
    }
    // A missing entity yields a marker with its path, so a comparison fails with a readable text
    // instead of dereferencing null. An entity that exists must carry a Text.
    std::string Cell(const std::string& path) {
        const td::Entity* entity = world().FindByPath("LevelUI/GameOverPanel/Report/" + path);
        return entity ? entity->GetComponent<td::Text>()->text : "<no " + path + ">";
    }
    // A missing entity counts as not shown, so EXPECT_FALSE on this also holds for a row that does
    // not exist at all.
    bool Shown(const std::string& path) {
        const td::Entity* entity = world().FindByPath("LevelUI/GameOverPanel/Report/" + path);
        return entity && entity->activeInHierarchy();
    }
    // Empty slots of the grid's list are left out, and the rest keep the grid's order, which the
    // sort in the test relies on for ties.
    std::vector<const TurretBase*> Turrets() {
        std::vector<const TurretBase*> turrets;
        const auto* grid = world().FindByPath(LevelReport::kGridPath)->GetComponent<ButtonTurretSetter>();
        for (const auto& turret : grid->TurretList())
            if (turret) turrets.push_back(turret->GetComponent<TurretBase>());
        return turrets;
    }
};

TEST_F(LevelReportTest, TheLostPanelReportsEachTurretAndTheMatch) {
    Open();
    // Eleven guns at 50 cost 550, so money does not limit the building.
    Match().coins = 5000;
    // Eleven is two more than the nine rows, which forces the last row to become the sum.
    BuildMachineGuns(11);
    PlaySeconds(40);  // the first round meets the guns
    Match().SubstractLives(3);
    // Takes whatever is left after the three lives above and any that enemies took during the 40
    // seconds, so the total lost is the full 10 in every case.
    Match().SubstractLives(Match().lives);
    PlaySeconds(1.5);  // the lost panel comes up after a second
    ASSERT_TRUE(world().FindByPath("LevelUI/GameOverPanel")->activeInHierarchy());

    std::vector<const TurretBase*> turrets = Turrets();
    ASSERT_EQ(turrets.size(), 11u);
    // A stable sort keeps the grid's order among turrets with equal damage, such as several that
    // never hit anything; the report has to break ties the same way for the kills to match.
    std::stable_sort(turrets.begin(), turrets.end(), [](const TurretBase* a, const TurretBase* b) {
        return a->DamageDealt() > b->DamageDealt();
    });
    EXPECT_GT(turrets.front()->DamageDealt(), 0) << "the guns fought";
    const int rows = 9;
    // Rows 0 to 7 hold one turret each; row 8 is checked separately below.
    for (int row = 0; row < rows - 1; ++row) {
        SCOPED_TRACE(row);
        const TurretBase& turret = *turrets[static_cast<size_t>(row)];
        EXPECT_EQ(Cell(fmt::format("Row{}/Name", row)), "machine gun");
        EXPECT_EQ(Cell(fmt::format("Row{}/Tier", row)), "1/3");
        EXPECT_EQ(Cell(fmt::format("Row{}/Kills", row)), std::to_string(turret.Kills()));
        EXPECT_EQ(Cell(fmt::format("Row{}/Damage", row)), std::to_string(std::lround(turret.DamageDealt())));
    }
    int kills = 0;
    float damage = 0;
    for (size_t rest = rows - 1; rest < turrets.size(); ++rest) {
        kills += turrets[rest]->Kills();
        // The raw damage is added up and rounded once. Three turrets with 0.4 each make 1.2 and
        // show 1, while rounding each of them first would show 0.
        damage += turrets[rest]->DamageDealt();
    }
    EXPECT_EQ(Cell("Row8/Name"), "+3 more");
    EXPECT_EQ(Cell("Row8/Kills"), std::to_string(kills));
    EXPECT_EQ(Cell("Row8/Damage"), std::to_string(std::lround(damage)));
    EXPECT_FALSE(Shown("NoTurrets"));

    EXPECT_EQ(Cell("Collected"), std::to_string(Match().coinsCollected));
    EXPECT_EQ(Cell("Spent"), "550") << "eleven guns at 50";
    EXPECT_EQ(Cell("Left"), std::to_string(Match().coins));
    EXPECT_EQ(Cell("LivesLost"), "10");
    const auto* director = world().FindByPath("EnemyWaveMaker")->GetComponent<EnemyWaveMaker>();
    // The round index counts from zero, so index 0 reads "1/4".
    EXPECT_EQ(Cell("Rounds"), fmt::format("{}/4", director->rIndex + 1));
    const double played = Match().MatchSeconds();
    EXPECT_EQ(Cell("Time"), LevelReport::ClockText(played));
    EXPECT_GE(played, 40);

    Match().coins += 7;  // a coin still flying to the purse as the game slows down
    Frames(1);
    EXPECT_EQ(Cell("Left"), std::to_string(Match().coins)) << "the report follows the match while it shows";
}

TEST_F(LevelReportTest, WithoutTurretsTheReportSaysSoInSpanishToo) {
    td::Application::SetSystemLanguage("es");
    Open();
    // Losing all lives at once ends the match before anything is built, which leaves the report
    // without a turret to list.
    Match().SubstractLives(Match().lives);
    PlaySeconds(1.5);
    EXPECT_TRUE(Shown("NoTurrets"));
    EXPECT_EQ(Cell("NoTurrets"), "No se construyó ninguna torreta.");
    EXPECT_FALSE(Shown("Row0"));
    EXPECT_EQ(Cell("Header/Kills"), "Bajas");
}

// Fractions are cut off, not rounded, so 59.9 stays at 0:59. 245 seconds are 4 minutes and 5
// seconds, with the seconds padded to two digits, and a negative time counts as zero.
TEST(LevelReportClockTest, MinutesAndSeconds) {
    EXPECT_EQ(LevelReport::ClockText(0), "0:00");
    EXPECT_EQ(LevelReport::ClockText(59.9), "0:59");
    EXPECT_EQ(LevelReport::ClockText(245), "4:05");
    EXPECT_EQ(LevelReport::ClockText(-3), "0:00");
}

}  // namespace
}  // namespace game::test
