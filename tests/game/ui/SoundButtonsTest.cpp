// The main menu's sound and music toggles on the real scene: the picture follows the mixer's
// parameter at start, and each press mutes or unmutes it.

#include "ui/AudioManagerScript.h"

#include "game/app/ShellTest.h"

#include "platform/audio/AudioSystem.h"
#include "platform/engine/SceneManager.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/UISystem.h"

#include <gtest/gtest.h>

#include <string>

namespace game::test {
namespace {

struct Toggle {
    const char* parameter;
    const char* button;
    const char* onSprite;
    const char* offSprite;
};
// EachButtonChangesOnlyItsOwnParameter picks entries by index: 0 is master and 1 is music.
constexpr Toggle kToggles[] = {
    {"master", "Canvas/SoundButton", "Sprites/UI/icon_sound_on", "Sprites/UI/icon_sound_off"},
    {"music", "Canvas/MusicButton", "Sprites/UI/icon_music_on", "Sprites/UI/icon_music_off"},
};

class SoundButtonsTest : public ShellTest {
  protected:
    // The volume is set after the load and before the first frame, because the buttons choose
    // their picture from the parameter as they start. A value set after that frame would leave the
    // old picture showing.
    void OpenMenuWith(const Toggle& toggle, float decibels) {
        ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/main menu"));
        engine().audio().SetMixerFloat(toggle.parameter, decibels);
        Frames(1);
    }
    float Volume(const Toggle& toggle) { return engine().audio().mixer().parameters().at(toggle.parameter); }
    std::string Picture(const Toggle& toggle) {
        return world()
            .FindByPath(std::string(toggle.button) + "/Icon")
            ->GetComponent<td::Image>()
            ->sprite.path();
    }
    // Clicks the button component directly, without a pointer position. No frame is played
    // afterwards, so the volume and the picture must both have changed by the time the click
    // returns.
    void Press(const Toggle& toggle) {
        ASSERT_TRUE(engine().ui().Click(*world().FindByPath(toggle.button)->GetComponent<td::Button>()));
    }
};

TEST_F(SoundButtonsTest, AMutedParameterShowsOffAndEachPressFlipsItBetweenZeroAndMinusEighty) {
    for (const Toggle& toggle : kToggles) {
        SCOPED_TRACE(toggle.parameter);
        OpenMenuWith(toggle, -80);
        EXPECT_EQ(Picture(toggle), toggle.offSprite);
        Press(toggle);
        EXPECT_EQ(Volume(toggle), 0);
        EXPECT_EQ(Picture(toggle), toggle.onSprite);
        Press(toggle);
        EXPECT_EQ(Volume(toggle), -80);
        EXPECT_EQ(Picture(toggle), toggle.offSprite);
    }
}

// Starts at -10, which is neither of the two values a press sets. A toggle that only recognised
// -80 as muted would show the "on" picture here and go to -80 on the press, where this expects 0.
TEST_F(SoundButtonsTest, AnyVolumeButExactlyZeroCountsAsOffAndOnePressTurnsItFullyOn) {
    for (const Toggle& toggle : kToggles) {
        SCOPED_TRACE(toggle.parameter);
        OpenMenuWith(toggle, -10);
        EXPECT_EQ(Picture(toggle), toggle.offSprite);
        Press(toggle);
        EXPECT_EQ(Volume(toggle), 0);
        EXPECT_EQ(Picture(toggle), toggle.onSprite);
    }
}

// Only master is set beforehand. Music has to be at 0 when its button is pressed, since a press
// takes 0 to -80 and other volumes to 0.
TEST_F(SoundButtonsTest, EachButtonChangesOnlyItsOwnParameter) {
    OpenMenuWith(kToggles[0], 0);
    Press(kToggles[1]);
    EXPECT_EQ(Volume(kToggles[1]), -80);
    EXPECT_EQ(Volume(kToggles[0]), 0);
    EXPECT_EQ(Picture(kToggles[0]), kToggles[0].onSprite);
}

}  // namespace
}  // namespace game::test
