/*
 * Checks the table of translated texts and the component that puts them on labels. The device
 * language is set first, then Init loads the Spanish or the English table by it, and Get looks up
 * a text by key and gives null for an unknown one. The label tests go through the manager instead,
 * and expect the text to be in place after one frame. The language is a static setting that stays
 * as the last test left it, so a test that depends on it sets it itself.
 */
#include "ui/LoadTranslatedText.h"
#include "ui/TranslationManager.h"

#include "game/app/ShellTest.h"
#include "platform/widgets/Text.h"

#include <gtest/gtest.h>

#include <set>

namespace game::test {
namespace {

// The language must be set before Init, which chooses the table by it. The table is returned by
// value, so a later call for another language leaves it as it is.
TranslationManager TableFor(const std::string& language) {
    td::Application::SetSystemLanguage(language);
    TranslationManager translations;
    translations.Init();
    return translations;
}

// Collects the keys without their texts, so two languages can be compared whatever their wording.
std::set<std::string> Keys(const TranslationManager& translations) {
    std::set<std::string> keys;
    for (const auto& [key, text] : translations.Translations) keys.insert(key);
    return keys;
}

struct LanguageCase {
    std::string language;
    std::string play;
    std::string logLine;
};

class TranslationLanguageTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(TranslationLanguageTest, SpanishOnlyForASpanishDevice) {
    // Has to exist before the table is loaded, because the line to be found is logged during Init.
    td::LogCapture log;
    const TranslationManager translations = TableFor(GetParam().language);
    EXPECT_EQ(*translations.Get("play"), GetParam().play);
    EXPECT_TRUE(log.Contains(td::LogLevel::Info, GetParam().logLine));
    // The parts named in the message add up to the total: 62 + 4 + 12 + 3 + 14 + 11 + 2 + 13 + 4 =
    // 125. Adding a text means changing both the total and its part, and the count holds for
    // Spanish and English alike.
    EXPECT_EQ(translations.Translations.size(), 125u)
        << "the 62 texts of the menus and panels, 4 of the two controls pages, 12 of the turret panel, 3 of "
           "the "
           "save notice, 14 of the match HUD (round, next enemy, the call button, warnings, hints), 11 of "
           "the "
           "settings screen, 2 of the main menu's resume offer 13 of the level report and 4 of the "
           "how-to-play page on the choices";
}

// A regional locale such as es_MX.UTF-8 must come down to plain Spanish, while French and Catalan
// have no table of their own and get English.
INSTANTIATE_TEST_SUITE_P(Devices, TranslationLanguageTest,
                         ::testing::Values(LanguageCase{"es", "¡JUEGA!", "Spanish loaded"},
                                           LanguageCase{td::Application::LanguageFromLocale("es_MX.UTF-8"),
                                                        "¡JUEGA!", "Spanish loaded"},
                                           LanguageCase{"fr", "PLAY!", "English loaded"},
                                           LanguageCase{"ca", "PLAY!", "English loaded"},
                                           LanguageCase{"en", "PLAY!", "English loaded"}));

TEST(TranslationManagerTest, BothLanguagesHaveTheSameKeys) {
    EXPECT_EQ(Keys(TableFor("en")), Keys(TableFor("es")));
}

TEST(TranslationManagerTest, TextsKeepTheirLeadingSpacesQuotesAndLines) {
    const TranslationManager english = TableFor("en");
    // The leading space belongs to the text because code joins it to a figure: without it this
    // would read "05:07remaining".
    EXPECT_EQ("05:07" + *english.Get("remaining"), "05:07 remaining");
    EXPECT_EQ(*english.Get("minutesupgrade"), " minutes upgrade!");
    // The temporary table lives until the end of the statement, so the pointer from Get is still
    // good when it is compared.
    EXPECT_EQ(*TableFor("es").Get("remaining"), " restantes.");
    EXPECT_EQ(*english.Get("sounds"), "sounds");
    EXPECT_EQ(
        *english.Get("basics"),
        "- tap \"build\" button.\n- select the turret.\n- place it wherever you want.\n- click \"ok\" to "
        "build.");
    EXPECT_EQ(*TableFor("es").Get("adpaneltitle"), "¿Desea ver un anuncio para continuar?");
}

// The figures are filled in from the turret templates when shown (TurretHelpTextTest).
TEST(TranslationManagerTest, EachTurretHelpTextNamesItsOwnTurret) {
    struct Case {
        const char* key;
        const char* english;
        const char* spanish;
    };
    for (const Case c : {Case{"machinegun", "Machine gun:\n", "Ametralladora:\n"},
                         Case{"missilelauncher", "Missile launcher:\n", "Lanzamisiles:\n"},
                         Case{"antiair", "Anti-air turret:\n", "torreta antiaérea:\n"},
                         Case{"laserturret", "Laser turret:\n", "torreta láser:\n"}}) {
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means the text begins with the turret's name.
        EXPECT_EQ(TableFor("en").Get(c.key)->rfind(c.english, 0), 0u) << c.key;
        EXPECT_EQ(TableFor("es").Get(c.key)->rfind(c.spanish, 0), 0u) << c.key;
    }
}

TEST(TranslationManagerTest, AMissingKeyIsAnErrorAndGivesNothing) {
    const TranslationManager english = TableFor("en");
    // Created after the table is loaded, so the count below covers the lookups alone.
    td::LogCapture log;
    EXPECT_EQ(english.Get("nosuchkey"), nullptr);
    EXPECT_EQ(english.Get(""), nullptr);
    EXPECT_EQ(
        log.Count(td::LogLevel::Error, "The given key 'nosuchkey' was not present in the translations."), 1);
}

class LoadTranslatedTextTest : public ShellTest {
  protected:
    // The key is set after the component has been added, so this relies on the component reading
    // it no earlier than the first frame. The world owns the entity, and the reference is good
    // only while the label exists.
    td::Text& Label(const std::string& key, const std::string& authored) {
        td::Entity* entity = world().CreateEntity("Label");
        auto* text = entity->AddComponent<td::Text>();
        text->text = authored;
        entity->AddComponent<LoadTranslatedText>()->key = key;
        return *text;
    }
};

TEST_F(LoadTranslatedTextTest, FillsTheLabelBeforeItsFirstFrame) {
    // Set before the manager is made, so that its table is Spanish.
    td::Application::SetSystemLanguage("es");
    MakeManager();
    td::Text& basics = Label("basics", "basics");
    td::Text& play = Label("play", "PLAY");
    Frames(1);
    EXPECT_EQ(play.text, "¡JUEGA!");
    // The line breaks of the text must reach the label as real lines, not only as characters in
    // the table.
    EXPECT_EQ(basics.lineCount(), 4);
}

TEST_F(LoadTranslatedTextTest, AMissingKeyKeepsTheAuthoredTextAndLogsAnError) {
    MakeManager();
    td::Text& label = Label("nosuchkey", "Authored");
    // A label whose key was never filled in also keeps what was written on it.
    td::Text& unset = Label("", "Also authored");
    Frames(2);
    EXPECT_EQ(label.text, "Authored");
    EXPECT_EQ(unset.text, "Also authored");
    EXPECT_TRUE(
        log_.Contains(td::LogLevel::Error, "The given key 'nosuchkey' was not present in the translations."));
}

}  // namespace
}  // namespace game::test
