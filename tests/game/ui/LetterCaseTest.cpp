// The main menu names its buttons in capitals and its icons' captions in sentence case, in both
// languages, while the translations keep their own texts.

#include "ui/LetterCase.h"

#include "app/GameManager.h"
#include "game/GameRegistry.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/widgets/Text.h"
#include "support/RunBinary.h"

#include <gtest/gtest.h>

#include <string>

namespace game::test {
namespace {

using Style = LetterCase::Style;

// Checks the letter styling twice: on bare strings given to Styled, and on the labels that a real
// engine shows once the main menu has loaded. The second test sets the data path, stderr output,
// game registration and system language through static calls before it builds an engine, and it
// builds a new engine for each language.
TEST(LetterCaseTest, StylesEnglishAndSpanishLetters) {
    struct Case {
        const char* text;
        Style style;
        const char* styled;
    };
    // The sentence style also lowers what follows the first letter: "ÉXITO Total" gives "Éxito
    // total". The signs × (U+00D7) and ÷ (U+00F7) lie 32 apart, just like À and à, so a plain
    // offset over the accented letters would turn ÷ into ×.
    for (const Case& c :
         {Case{"Power Ups", Style::Capitals, "POWER UPS"}, Case{"¡JUEGA!", Style::Capitals, "¡JUEGA!"},
          Case{"cómo jugar, añade", Style::Capitals, "CÓMO JUGAR, AÑADE"},
          Case{"sounds", Style::Sentence, "Sounds"}, Case{"música", Style::Sentence, "Música"},
          Case{"Sonidos", Style::Sentence, "Sonidos"}, Case{"ÉXITO Total", Style::Sentence, "Éxito total"},
          Case{"2 × 3 ÷ 4", Style::Capitals, "2 × 3 ÷ 4"}, Case{"", Style::Capitals, ""}}) {
        EXPECT_EQ(LetterCase::Styled(c.text, c.style), c.styled) << c.text;
    }
}

TEST(LetterCaseTest, TheMainMenuNamesItsButtonsInCapitalsAndItsCaptionsInSentenceCase) {
    struct Language {
        const char* code;
        const char* powerUps;
        const char* sounds;
        const char* music;
        const char* play;
    };
    const td::test::TempDir dataDir;
    td::Application::SetPersistentDataPath(dataDir.path());
    td::Debug::SetStderrEnabled(false);
    td::Engine::SetGameRegistration(&RegisterGameTypes);
    for (const Language& l : {Language{"en", "POWER UPS", "Sounds", "Music", "PLAY!"},
                              Language{"es", "MEJORAS", "Sonidos", "Música", "¡JUEGA!"}}) {
        td::Application::SetSystemLanguage(l.code);
        td::Engine engine(td::EngineOptions{.contentRoot = TD_TEST_CONTENT_DIR, .seed = 1});
        ASSERT_TRUE(engine.scenes().LoadSceneNow("main menu"));
        engine.input().BeginFrame();
        engine.Frame(1.0 / 60);
        const auto shown = [&](const char* path) {
            return engine.world().FindByPath(path)->GetComponent<td::Text>()->text;
        };
        EXPECT_EQ(shown("Canvas/PowerUpsButton/Label"), l.powerUps) << l.code;
        EXPECT_EQ(shown("Canvas/SoundButton/Label"), l.sounds) << l.code;
        EXPECT_EQ(shown("Canvas/MusicButton/Label"), l.music) << l.code;
        EXPECT_EQ(shown("Canvas/PlayButton/Label"), l.play) << l.code;
        // A text in the table that differs from the label shows that the capitals were made for
        // the label alone, without writing them back into the translations.
        EXPECT_NE(*GameManager::Instance()->Translations.Get("powerups"), l.powerUps)
            << "the table keeps its own text";
    }
    // The registration and the stderr switch are static and outlive the engines, so they are put
    // back for tests that run later in the same process.
    td::Engine::SetGameRegistration(nullptr);
    td::Debug::SetStderrEnabled(true);
}

}  // namespace
}  // namespace game::test
