// The how-to-play turret texts state the turrets' real figures, taken from their templates when
// the screen is shown, in both languages.

#include "game/app/ShellTest.h"
#include "turrets/TurretBase.h"
#include "ui/ChoicesHelpText.h"
#include "ui/TurretHelpText.h"

#include "platform/content/Resources.h"
#include "platform/engine/SceneManager.h"
#include "platform/widgets/Text.h"

#include <fmt/format.h>

namespace game::test {
namespace {

class TurretHelpTextTest : public ShellTest {
  protected:
    // A missing label gives a marker naming the turret instead of a null access, so the comparison
    // fails with a readable message.
    std::string HelpText(const std::string& turret) {
        const td::Entity* label = world().FindByPath("Canvas/HelpPages/Turrets/" + turret + "/Text");
        return label ? label->GetComponent<td::Text>()->text : "<no label for " + turret + ">";
    }
};

TEST_F(TurretHelpTextTest, TheTurretPageStatesEachTurretsDamageAndIntervalFromItsTemplate) {
    struct Case {
        const char* language;
        const char* turret;
        const char* expected;
    };
    // The expected texts hold the shipped figures, so changing a turret's damage or rate of fire
    // in its template means changing them here too. The laser has a longer interval line because
    // its rate rises while it fires.
    for (const Case c : {
             Case{"en", "MachineGun", "Machine gun:\n- target: ground\n- damage: 20\n- every 0.2 s"},
             Case{"en", "MissileLauncher",
                  "Missile launcher:\n- target: ground\n- damage: 120\n- every 1.2 s"},
             Case{"en", "AntiAir", "Anti-air turret:\n- target: air\n- damage: 45\n- every 0.2 s"},
             Case{"en", "Laser",
                  "Laser turret:\n- target: ground\n- damage: 6\n- every 0.2 s,\n  then ever faster"},
             Case{"es", "MissileLauncher", "Lanzamisiles:\n- Tipo: tierra\n- Ataque: 120\n- Cada 1.2 s"},
             Case{"es", "AntiAir", "torreta antiaérea:\n- Tipo: aire\n- Ataque: 45\n- Cada 0.2 s"},
             Case{"es", "Laser",
                  "torreta láser:\n- Tipo: tierra\n- Ataque: 6\n- Cada 0.2 s,\n  cada vez antes"},
         }) {
        // Every case goes through the same checks, so the trace tells which language and turret
        // failed.
        SCOPED_TRACE(std::string(c.language) + " " + c.turret);
        td::Application::SetSystemLanguage(c.language);
        // A manager left from the previous case still holds that case's language and has to load
        // its table again; before the first scene load there may be none.
        if (GameManager* manager = GameManager::Instance()) manager->Translations.Init();
        // Loading the scene again gives fresh labels, so no text filled in for the previous
        // language can pass for this one.
        ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/how to play"));
        Frames(1);
        EXPECT_EQ(HelpText(c.turret), c.expected);
    }
}

// The choices page states the machine gun's upgrade prices, the refund and the early call's bonus
// as the templates set them.
TEST_F(TurretHelpTextTest, TheChoicesPageStatesTheFiguresOfTheTemplates) {
    // Made-up prices show that the figures are read from the template and are not constants in the
    // code.
    const td::EntityTemplate gun{.path = "G", .file = "G.json", .root = td::Json::parse(R"({"components": [
        {"type": "MachineGunTurret", "fields": {"targetTag": "Enemy", "upgrades": [{"price": 41}, {"price": 63}]}}]})")};
    // The wave maker comes second in the list, so it has to be found by its type and not by its
    // position.
    const td::EntityTemplate director{
        .path = "D", .file = "D.json", .root = td::Json::parse(R"({"components": [
        {"type": "EnemyManagerScript", "fields": {}},
        {"type": "EnemyWaveMaker", "fields": {"earlyCallCoinsPerSecond": 2.5}}]})")};
    const ChoicesHelpText::Figures figures = ChoicesHelpText::FiguresOf(&gun, &director);
    // The refund of 60 stands in neither template above, so it has to come from elsewhere in the
    // game's code; the bonus of 2.5 keeps its decimal.
    EXPECT_EQ(ChoicesHelpText::FillIn("{upgrade1}/{upgrade2}, {refund} %, {callcoins} a second", figures),
              "41/63, 60 %, 2.5 a second");

    ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/how to play"));
    Frames(1);
    const auto text = [this](const char* column) {
        return world()
            .FindByPath(std::string("Canvas/HelpPages/Choices/") + column + "/Text")
            ->GetComponent<td::Text>()
            ->text;
    };
    // The page is compared with what the shipped templates say now, so the test keeps holding when
    // prices are tuned.
    const ChoicesHelpText::Figures shipped =
        ChoicesHelpText::FiguresOf(engine().resources().LoadTemplate("Prefabs/Turrets/MachineGun"),
                                   engine().resources().LoadTemplate("Prefabs/Level/EnemyWaveMaker"));
    // A figure that could not be read might be 0 both here and on the page, and the two would then
    // agree; these checks rule that out.
    ASSERT_GT(shipped.upgrade1, 0);
    ASSERT_GT(shipped.callCoins, 0);
    // Only the part with the prices is compared, so the rest of the wording is free to change. The
    // line break inside it is part of the page's layout.
    EXPECT_NE(text("Upgrade").find(fmt::format("{}\nand {} coins", shipped.upgrade1, shipped.upgrade2)),
              std::string::npos)
        << text("Upgrade");
    EXPECT_NE(text("CallRound").find(fmt::format("{} coins for each", shipped.callCoins)), std::string::npos)
        << text("CallRound");
}

TEST_F(TurretHelpTextTest, FiguresComeFromTheTurretComponentAndMissingOnesAreTheDefaults) {
    // The audio source comes first and has no figures, so the turret component must be picked out
    // of the list.
    const td::EntityTemplate tuned{.path = "T", .file = "T.json", .root = td::Json::parse(R"({"components": [
        {"type": "AudioSource", "fields": {}},
        {"type": "MachineGunTurret", "fields": {"targetTag": "Enemy", "damage": 33, "rateOfFire": 0.75, "radius": 2.5}}]})")};
    const TurretHelpText::Figures figures = TurretHelpText::FiguresOf(tuned);
    EXPECT_FLOAT_EQ(figures.damage, 33);
    EXPECT_FLOAT_EQ(figures.interval, 0.75f);
    EXPECT_FLOAT_EQ(figures.range, 2.5f);
    // Figures are written without padding: 33 and not 33.0, 0.75 and 2.5 as they are.
    EXPECT_EQ(TurretHelpText::FillIn("{damage} every {interval} s, {range} tiles", figures),
              "33 every 0.75 s, 2.5 tiles");

    // No rate of fire is given here, so the interval must fall back to the default that the turret
    // itself uses.
    const td::EntityTemplate bare{.path = "B", .file = "B.json", .root = td::Json::parse(R"({"components": [
        {"type": "LaserTurret", "fields": {"targetTag": "Enemy", "damage": 6}}]})")};
    EXPECT_FLOAT_EQ(TurretHelpText::FiguresOf(bare).interval, TurretBase::kDefaultRateOfFire);

    td::LogCapture log;
    // An unknown placeholder leaves the whole text as it was and is reported as an error, so a
    // typing mistake shows on the page instead of ending the game.
    EXPECT_EQ(TurretHelpText::FillIn("damage: {dmg}", figures), "damage: {dmg}");
    bool reported = false;
    // Only a part of the message is searched for, and its level must be Error; any one matching
    // line is enough.
    for (const td::LogCapture::Line& line : log.Lines())
        reported |=
            line.level == td::LogLevel::Error && line.text.find("no valid pattern") != std::string::npos;
    EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace game::test
