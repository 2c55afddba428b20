/*
 * Drives one slider with a 10 to 20 range on a centred 400-unit bar and checks clamping, the
 * anchors of the fill and handle, listener calls and whole-number rounding. The steps share that
 * slider, so later checks rely on the value left by earlier ones.
 */
#include "platform/widgets/Slider.h"
#include "platform/widgets/WidgetTest.h"

namespace td::test {
namespace {

class SliderTest : public WidgetTest {};

TEST_F(SliderTest, ValueIsKeptInRangeAndMovesTheFillAndHandle) {
    Canvas& canvas = MakeCanvas("Canvas");
    RectTransform& bar =
        MakeRect(canvas.entity(), "Loading", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 20});
    RectTransform& fill = MakeRect(bar.entity(), "Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    RectTransform& handle = MakeRect(bar.entity(), "Handle", {0, 0}, {0, 1}, {0.5f, 0.5f}, {20, 0});
    auto* slider = bar.entity().AddComponent<Slider>();
    slider->minValue = 10;
    slider->maxValue = 20;
    slider->fillRect = &fill;
    slider->handleRect = &handle;
    std::vector<float> heard;
    slider->AddListener([&heard](float value) { heard.push_back(value); });

    struct Case {
        float set;
        float value;
        float fraction;
    };
    // With this range 12.5 gives (12.5 - 10) / 10 = 0.25, while 25 and -3 clamp to the ends. The
    // 12.5 case comes last because the screen check below needs a quarter-full bar.
    const Case cases[] = {{15, 15, 0.5f}, {25, 20, 1}, {-3, 10, 0}, {12.5f, 12.5f, 0.25f}};
    for (const Case& c : cases) {
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.value) << c.set;
        EXPECT_FLOAT_EQ(slider->normalizedValue(), c.fraction) << c.set;
        EXPECT_FLOAT_EQ(fill.anchorMax.get().x, c.fraction) << c.set;
        EXPECT_FLOAT_EQ(handle.anchorMin.get().x, c.fraction) << c.set;
    }
    EXPECT_EQ(heard, (std::vector<float>{15, 20, 10, 12.5f}));

    const Rect fillRect = ui().ScreenRect(fill);
    EXPECT_FLOAT_EQ(fillRect.x, 440);
    EXPECT_FLOAT_EQ(fillRect.width, 100) << "a quarter of the 400-unit bar";

    // The value is already 12.5, so this set is silent; 18 is a change, but it bypasses the
    // listener.
    slider->SetValue(12.5f);
    slider->SetValueWithoutNotify(18);
    EXPECT_EQ(heard.size(), 4u) << "no change and no notification: no call";
    slider->wholeNumbers = true;
    slider->SetValue(13.4f);
    EXPECT_FLOAT_EQ(slider->value(), 13);
}

}  // namespace
}  // namespace td::test
