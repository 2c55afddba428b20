// Every translated label of every screen fits its box in English and Spanish, measured with the
// font and the pixel sizes the window backend draws with (DejaVu Sans), on a 16:9, a 19.5:9, a 20:9
// and a 4:3 screen, at each of the settings' text sizes (100, 125 and 150 %: a label grows as far as its
// box holds). Hidden panels count: their labels are measured with the text they will show.

#include "app/GameManager.h"
#include "game/GameRegistry.h"
#include "ui/LetterCase.h"
#include "ui/LoadTranslatedText.h"
#include "ui/TranslationManager.h"

#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/backend/sdl/TextCache.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/PlayerSettings.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UISystem.h"
#include "support/RunBinary.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace game::test {
namespace {

constexpr const char* kScreens[] = {
    "main menu", "world selector", "credits", "how to play", "powerupscene", "MapLoader", "01-01", "01-02",
    "01-03",     "01-04",          "01-05",   "01-06",       "01-07",        "01-08",     "02-01", "02-02",
    "02-03",     "02-04",          "02-05",   "02-06",       "02-07",        "02-08",
};
constexpr const char* kLanguages[] = {"en", "es"};
constexpr td::Vector2Int kScreenSizes[] = {{1280, 720}, {2340, 1080}, {2400, 1080}, {1024, 768}};

// Labels that code fills from the translations, with every key it may put in them, what the
// code writes before the text (the widest number it shows) and the widest values it puts in the
// text's fields; without keys, the figures alone.
struct CodeWrittenLabel {
    const char* path;
    std::vector<const char*> keys;
    const char* before = "";
    std::vector<std::pair<std::string, std::string>> fields = {};
};

std::string Filled(std::string text, const std::vector<std::pair<std::string, std::string>>& fields) {
    for (const auto& [field, value] : fields) {
        for (size_t at = text.find(field); at != std::string::npos; at = text.find(field, at + value.size()))
            text.replace(at, field.size(), value);
    }
    return text;
}
const CodeWrittenLabel kCodeWrittenLabels[] = {
    {"BuildCanvas/TurretInfo/Panel/Name",
     {"selectormachinegun", "selectormissile", "selectorantiair", "selectorlaser", "selectorcoin"}},
    {"Canvas/Settings/Panel/Box/Language/Button/Value",
     {"languagedevice", "languageenglish", "languagespanish"}},
    {"LevelUI/Settings/Panel/Box/Language/Button/Value",
     {"languagedevice", "languageenglish", "languagespanish"}},
    {"FirstTimeHints/Hint/Text", {"hint0", "hint1", "hint2", "hint3", "hint4"}},
    {"Canvas/Cards/MachineGun/Button/Label", {"minutesupgrade"}, "20"},
    {"Canvas/Cards/MachineGun/Button/Label", {"remaining"}, "20:00"},
    {"Canvas/Cards/Laser/Button/Label", {"minutesupgrade"}, "20"},
    {"Canvas/ResumeOffer/Panel/Box/ResumeButton/Label",
     {"resumelevel"},
     "",
     {{"{level}", "02-08"}, {"{round}", "10"}, {"{rounds}", "10"}}},
    {"LevelUI/GameOverPanel/Report/Row0/Name",
     {"selectormachinegun", "selectormissile", "selectorantiair", "selectorlaser", "selectorcoin"}},
    {"LevelUI/GameOverPanel/Report/Row8/Name", {"reportmore"}, "", {{"{count}", "99"}}},
    {"LevelUI/GameOverPanel/Report/Row0/Damage", {}, "1234567"},
    {"LevelUI/GameOverPanel/Report/Time", {}, "59:59"},
    {"LevelUI/LevelWonPanel/Report/Row0/Name",
     {"selectormachinegun", "selectormissile", "selectorantiair", "selectorlaser", "selectorcoin"}},
    {"LevelUI/LevelWonPanel/Report/Row8/Name", {"reportmore"}, "", {{"{count}", "99"}}},
    {"LevelUI/LevelWonPanel/Report/Row0/Damage", {}, "1234567"},
    {"LevelUI/LevelWonPanel/Report/Time", {}, "59:59"},
    {"LevelUI/WorldCompletedPanel/Report/Row0/Name",
     {"selectormachinegun", "selectormissile", "selectorantiair", "selectorlaser", "selectorcoin"}},
    {"LevelUI/WorldCompletedPanel/Report/Row8/Name", {"reportmore"}, "", {{"{count}", "99"}}},
    {"LevelUI/WorldCompletedPanel/Report/Row0/Damage", {}, "1234567"},
    {"LevelUI/WorldCompletedPanel/Report/Time", {}, "59:59"},
};

std::string OneLine(std::string text) {
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at))
        text.replace(at, 1, " / ");
    return text;
}

// How far every label grows at the largest text size at the least.
constexpr float kLeastGrowth = 1.25f;

// Labels whose box still leaves them less than that, and what keeps the box from growing (a path
// names the label wherever it ends a label's path).
struct TightLabel {
    const char* path;
    const char* reason;
};
const TightLabel kTightLabels[] = {
    {"LevelUI/MapOverlay/Hint/Label",
     "the build view's tab shares its width with the cost, and the 4:3 HUD's corners bound it (1.18x)"},
};

bool Tight(const std::string& path) {
    return std::any_of(std::begin(kTightLabels), std::end(kTightLabels),
                       [&](const TightLabel& tight) { return path.ends_with(tight.path); });
}

// Turns the anchor's horizontal position into a line alignment: 0 gives Left, 0.5 Center and 1
// Right. The vertical part of the anchor plays no role here.
td::sdl::LineAlign LineAlignOf(td::TextAnchor anchor) {
    const float column = td::TextAnchorPoint(anchor).x;
    if (column < 0.25f) return td::sdl::LineAlign::Left;
    return column > 0.75f ? td::sdl::LineAlign::Right : td::sdl::LineAlign::Center;
}

class LabelFitTest : public ::testing::Test {
  protected:
    // SDL_ttf has to be running before a font is opened and until the last one is closed. The
    // fixture keeps to this by making the text cache in SetUp and dropping it in TearDown, both of
    // which lie between these two calls.
    static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    static void TearDownTestSuite() { TTF_Quit(); }

    void SetUp() override {
        td::Application::SetPersistentDataPath(dataDir_.path());
        td::Application::SetEditor(false);
        td::Application::SetDevelopmentBuild(false);
        td::Debug::SetStderrEnabled(false);
        // Has to be set before the test builds its first engine, since the scenes contain the
        // game's own component types.
        td::Engine::SetGameRegistration(&RegisterGameTypes);
        // The first argument is null because the test measures text and draws none.
        texts_ = std::make_unique<td::sdl::TextCache>(nullptr,
                                                      td::sdl::SdlRenderer::FontFiles(TD_TEST_CONTENT_DIR));
        ASSERT_TRUE(texts_->hasFont());
    }
    void TearDown() override {
        texts_.reset();
        td::Engine::SetGameRegistration(nullptr);
        td::Debug::SetStderrEnabled(true);
    }

    // The text a label shows once its screen is up: a translated label's entry in the table, in
    // the label's letter case.
    static std::string ShownText(const td::Entity& entity, const td::Text& label) {
        const auto* translated = entity.GetComponent<LoadTranslatedText>();
        const GameManager* manager = GameManager::Instance();
        if (!translated || !manager) return label.text;
        const std::string* text = manager->Translations.Get(translated->key);
        const std::string shown = text ? *text : label.text;
        const auto* letterCase = entity.GetComponent<LetterCase>();
        return letterCase ? LetterCase::Styled(shown, letterCase->style) : shown;
    }

    // One line per translated label of the loaded screen that does not fit its box.
    std::vector<std::string> Overflows(td::Engine& engine, const std::string& where) {
        std::vector<std::string> overflows;
        for (const auto& entity : engine.world().entities()) {
            const auto* label = entity->GetComponent<td::Text>();
            if (!label || !entity->GetComponent<LoadTranslatedText>()) continue;
            Check(engine, *entity, *label, ShownText(*entity, *label), where, overflows);
        }
        const GameManager* manager = GameManager::Instance();
        for (const CodeWrittenLabel& written : kCodeWrittenLabels) {
            const td::Entity* entity = engine.world().FindByPath(written.path);
            const auto* label = entity ? entity->GetComponent<td::Text>() : nullptr;
            if (!label || !manager) continue;
            // A label of figures only: the widest the code writes.
            if (written.keys.empty()) Check(engine, *entity, *label, written.before, where, overflows);
            for (const char* key : written.keys) {
                const std::string* text = manager->Translations.Get(key);
                Check(engine, *entity, *label, written.before + Filled(text ? *text : key, written.fields),
                      where, overflows);
            }
        }
        return overflows;
    }

    void Check(td::Engine& engine, const td::Entity& entity, const td::Text& label, const std::string& text,
               const std::string& where, std::vector<std::string>& overflows) {
        const td::UISystem& ui = engine.ui();
        const td::Vector2 scale = ui.ScreenScaleOf(entity);
        const td::sdl::TextLayout base{
            static_cast<int>(std::lround(static_cast<float>(label.fontSize) * scale.y)),
            LineAlignOf(label.alignment), label.lineSpacing};
        const td::Rect box = ui.ScreenRectOf(entity);
        // At each of the player's text sizes, as the window draws it.
        for (const int textSize : td::PlayerSettings::kTextSizes) {
            const td::sdl::TextLayout layout =
                textSize == 100 ? base
                                : texts_->FittedLayout(text, base, base.pixelSize * textSize / 100, box.width,
                                                       box.height);
            if (textSize == kLargestTextSize)
                growths_.push_back({where, entity.Path(), text, base.pixelSize, layout.pixelSize,
                                    texts_->Measure(text, base), box});
            EXPECT_GE(layout.pixelSize, base.pixelSize) << entity.Path() << " never shrinks below its size";
            const td::sdl::TextSize size = texts_->Measure(text, layout);
            if (static_cast<float>(size.width) <= box.width + 1 &&
                static_cast<float>(size.height) <= box.height + 1)
                continue;
            overflows.push_back(fmt::format("{} at {} %: {} \"{}\" is {}x{} px in a {:.0f}x{:.0f} box", where,
                                            textSize, entity.Path(), text, size.width, size.height, box.width,
                                            box.height));
        }
    }

    // Loads every screen in both languages on each screen shape and measures its labels.
    std::vector<std::string> MeasureEveryScreen() {
        std::vector<std::string> overflows;
        for (const char* language : kLanguages) {
            td::Application::SetSystemLanguage(language);
            for (const td::Vector2Int screen : kScreenSizes) {
                for (const char* scene : kScreens) {
                    td::Engine engine(td::EngineOptions{.contentRoot = TD_TEST_CONTENT_DIR,
                                                        .screenWidth = screen.x,
                                                        .screenHeight = screen.y,
                                                        .seed = 1});
                    EXPECT_TRUE(engine.scenes().LoadSceneNow(scene)) << scene;
                    engine.input().BeginFrame();
                    engine.Frame(1.0 / 60);
                    const std::string where = fmt::format("{} {} {}x{}", scene, language, screen.x, screen.y);
                    for (std::string& line : Overflows(engine, where)) overflows.push_back(std::move(line));
                    ++measured_;
                }
            }
        }
        return overflows;
    }

    // How far a label's font grows at the largest text size: the pixel size drawn there against
    // the one drawn at 100 %.
    struct Growth {
        std::string where;
        std::string path;
        std::string text;
        int basePixels;
        int grownPixels;
        td::sdl::TextSize baseSize;
        td::Rect box;
        float ratio() const { return static_cast<float>(grownPixels) / static_cast<float>(basePixels); }
    };
    static constexpr int kLargestTextSize =
        td::PlayerSettings::kTextSizes[std::size(td::PlayerSettings::kTextSizes) - 1];

    td::test::TempDir dataDir_;
    std::unique_ptr<td::sdl::TextCache> texts_;
    std::vector<Growth> growths_;
    int measured_ = 0;
};

// The text size setting must do something for every label: at the largest size each one's font
// grows by kLeastGrowth at the least, save the listed ones whose box cannot grow.
TEST_F(LabelFitTest, EveryLabelGrowsAtTheLargestTextSize) {
    MeasureEveryScreen();
    std::vector<std::string> stunted;
    for (const Growth& growth : growths_) {
        if (growth.ratio() >= kLeastGrowth || Tight(growth.path)) continue;
        stunted.push_back(fmt::format("{}: {} \"{}\" grows {:.2f}x ({} px to {} px in a {:.0f}x{:.0f} box)",
                                      growth.where, growth.path, OneLine(growth.text), growth.ratio(),
                                      growth.basePixels, growth.grownPixels, growth.box.width,
                                      growth.box.height));
    }
    std::string report;
    for (const std::string& line : stunted) report += line + "\n";
    EXPECT_TRUE(stunted.empty()) << stunted.size() << " labels barely grow:\n" << report;
}

TEST_F(LabelFitTest, EveryTranslatedLabelFitsItsBoxInBothLanguages) {
    const std::vector<std::string> overflows = MeasureEveryScreen();
    EXPECT_EQ(measured_, 2 * static_cast<int>(std::size(kScreenSizes) * std::size(kScreens)));
    std::string report;
    for (const std::string& line : overflows) report += line + "\n";
    EXPECT_TRUE(overflows.empty()) << overflows.size() << " labels overflow:\n" << report;

    // TD_LABEL_GROWTH_REPORT names a file for the table of every label's growth at the largest size.
    if (const char* reportPath = std::getenv("TD_LABEL_GROWTH_REPORT")) {
        std::ofstream table(reportPath);
        for (const Growth& growth : growths_)
            table << fmt::format("{:.2f}\t{}\t{}\t{}x{}\t{:.0f}x{:.0f}\t{}\t{}\t{}\n", growth.ratio(),
                                 growth.basePixels, growth.grownPixels, growth.baseSize.width,
                                 growth.baseSize.height, growth.box.width, growth.box.height, growth.where,
                                 growth.path, OneLine(growth.text));
    }
}

}  // namespace
}  // namespace game::test
