// How a label is fitted to its box at a larger text size: it grows on its written lines as far as
// the box's width holds, and breaks them at word gaps only where the box has the height for more
// lines and that grows the text further. Measured with the font the window draws with.

#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/backend/sdl/TextCache.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace td::test {
namespace {

class TextCacheTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    static void TearDownTestSuite() { TTF_Quit(); }
    void SetUp() override {
        texts_ = std::make_unique<sdl::TextCache>(nullptr, sdl::SdlRenderer::FontFiles(TD_TEST_CONTENT_DIR));
        ASSERT_TRUE(texts_->hasFont());
    }
    int LineHeight(int pixelSize) { return texts_->Measure("Hg", {.pixelSize = pixelSize}).height; }

    std::unique_ptr<sdl::TextCache> texts_;
};

TEST_F(TextCacheTest, ALabelWrapsOnlyWhereItsBoxHasTheHeightAndThatGrowsIt) {
    const sdl::TextLayout base{.pixelSize = 20, .align = sdl::LineAlign::Center};
    const std::string text = "HOW TO PLAY";
    const sdl::TextSize atBase = texts_->Measure(text, base);
    const float width = static_cast<float>(atBase.width) * 1.1f;  // one line grows a tenth at the most
    struct Case {
        const char* what;
        std::string text;
        int largest;
        float boxWidth;
        float boxHeight;
        bool wraps;
    };
    const Case cases[] = {
        {"no larger size asked", text, 20, width, 200, false},
        {"the box's width holds the largest size", text, 30, 1000, 200, false},
        {"the box has the height of one line", text, 30, width, static_cast<float>(LineHeight(30)), false},
        {"the box has the height of two lines", text, 30, width, 200, true},
        {"one word has no gap to break at", "DEFENSE", 30, width, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const sdl::TextLayout fitted = texts_->FittedLayout(c.text, base, c.largest, c.boxWidth, c.boxHeight);
        EXPECT_EQ(fitted.wrapWidth > 0, c.wraps);
        EXPECT_GE(fitted.pixelSize, base.pixelSize);
        const sdl::TextSize size = texts_->Measure(c.text, fitted);
        EXPECT_LE(static_cast<float>(size.width), c.boxWidth + 1);
        if (fitted.pixelSize > base.pixelSize) {
            EXPECT_LE(static_cast<float>(size.height), c.boxHeight + 1);
        }
        if (c.wraps) {
            EXPECT_GE(fitted.pixelSize, 24)
                << "wrapping is worth it: one line grows to 22 pixels at the most";
            EXPECT_GE(size.height, 2 * LineHeight(fitted.pixelSize) - 4) << "two lines";
        } else if (fitted.pixelSize > base.pixelSize) {
            EXPECT_EQ(size.height, LineHeight(fitted.pixelSize)) << "one line";
        }
    }
}

TEST_F(TextCacheTest, WrappingBreaksAtWordGapsAndKeepsTheWrittenLines) {
    const sdl::TextLayout plain{.pixelSize = 20};
    const int word = texts_->Measure("turret", plain).width;
    const int line = LineHeight(20);
    const int advance = texts_->Measure("a\nb", plain).height - line;
    struct Case {
        const char* text;
        int wrapWidth;
        int lines;
    };
    const Case cases[] = {
        {"turret turret turret", word + word / 2, 3},  // one word a line
        {"turret turret\nturret", 10 * word, 2},       // wide enough: only the written break
        {"turret      turret", word + 2, 2},           // a run of spaces is one gap, dropped
        {"turretturret turret", word, 2},              // a word wider than the width keeps a line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const sdl::TextSize size = texts_->Measure(c.text, {.pixelSize = 20, .wrapWidth = c.wrapWidth});
        EXPECT_EQ(size.height, line + (c.lines - 1) * advance);
    }
    EXPECT_EQ(texts_->Measure("turret      turret", {.pixelSize = 20, .wrapWidth = word + 2}).width, word)
        << "the gap a line breaks at is not drawn";
    struct Even {
        const char* text;
        const char* widest;  // the widest piece when the width holds `roomFor` on a line
        const char* roomFor;
    };
    const Even evens[] = {
        {"Upgrade machine gun", "machine gun", "Upgrade machine"},  // not "Upgrade machine / gun"
        {"- Velocidad: 1.4", "- Velocidad:", "- Velocidad:"},       // the dash keeps its word
    };
    for (const Even& even : evens) {
        SCOPED_TRACE(even.text);
        const int width = texts_->Measure(even.roomFor, plain).width + 2;
        const sdl::TextSize size = texts_->Measure(even.text, {.pixelSize = 20, .wrapWidth = width});
        EXPECT_EQ(size.height, line + advance);
        EXPECT_EQ(size.width, texts_->Measure(even.widest, plain).width);
    }
}

}  // namespace
}  // namespace td::test
