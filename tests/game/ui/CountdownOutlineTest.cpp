// The countdown of every level is outlined in ink: eight strokes behind the digits follow its text
// and its fading, so the digits stand out over grass, sand and road alike. While the digits fade
// the strokes fade ahead of them and draw in under them, so that no grey smudge shows around a
// half-faded "GO!" (strokes left at their places once showed through it).

#include "game/app/ShellTest.h"

#include "platform/engine/SceneManager.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace game::test {
namespace {

class CountdownOutlineTest : public ShellTest {};

constexpr float kWidestStroke = 9.0f;  // canvas units between a stroke and the digits at full opacity

TEST_F(CountdownOutlineTest, EveryLevelOutlinesItsCountdownInInk) {
    for (const char* scene : {"01-01", "01-02", "01-03", "01-04", "01-05", "01-06", "01-07", "01-08", "02-01",
                              "02-02", "02-03", "02-04", "02-05", "02-06", "02-07", "02-08"}) {
        SCOPED_TRACE(scene);
        ASSERT_TRUE(engine().scenes().LoadSceneNow(scene));
        PlaySeconds(0.7);
        const td::Text* digits = world().FindByPath("Canvas/CountDown")->GetComponent<td::Text>();
        ASSERT_EQ(digits->text, "5");
        ASSERT_GT(digits->color.a, 0.5f) << "fading in";
        for (int stroke = 0; stroke < 8; ++stroke) {
            const td::Entity* outline =
                world().FindByPath("Canvas/CountDownOutline" + std::to_string(stroke));
            ASSERT_NE(outline, nullptr) << stroke;
            const td::Text* text = outline->GetComponent<td::Text>();
            EXPECT_EQ(text->text, digits->text);
            EXPECT_FLOAT_EQ(text->color.a, std::pow(digits->color.a, 4.0f));
            EXPECT_LT(text->color.a, digits->color.a) << "the strokes fade ahead of the digits";
            EXPECT_LT(text->color.r + text->color.g + text->color.b, 0.6f) << "a dark stroke";
            EXPECT_LT(outline->GetSiblingIndex(), digits->entity().GetSiblingIndex())
                << "drawn behind the digits";
            const td::Vector2 offset = outline->GetComponent<td::RectTransform>()->anchoredPosition();
            const float a = digits->color.a;
            EXPECT_GT(std::hypot(offset.x, offset.y), 0) << "an outline beside the digits";
            EXPECT_LE(std::hypot(offset.x, offset.y), kWidestStroke * a * a + 1e-3f)
                << "drawn in as the digits fade";
        }
    }
}

}  // namespace
}  // namespace game::test
