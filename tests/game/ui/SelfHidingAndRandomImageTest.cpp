// The helpers that hide their entity before its first frame and show a random picture.

#include "ui/AutoDisableScript.h"
#include "ui/SelectRandomImage.h"

#include "game/app/ShellTest.h"

#include "platform/render/SpriteRef.h"
#include "platform/widgets/Image.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace game::test {
namespace {

class SelfHidingAndRandomImageTest : public ShellTest {
  protected:
    // Each call adds another entity named "Picture", so the tests keep the returned reference and
    // don't look the entity up by name.
    td::Image& ImageWith(const char* authored) {
        td::Image* image = world().CreateEntity("Picture")->AddComponent<td::Image>();
        image->sprite = td::SpriteRef::Load(authored);
        return *image;
    }
};

TEST_F(SelfHidingAndRandomImageTest, AutoDisableHidesItsEntityBeforeTheFirstFrameAndLetsItBeShownAgain) {
    td::Entity* panel = world().CreateEntity("Panel");
    panel->AddComponent<AutoDisableScript>();
    EXPECT_TRUE(panel->activeSelf()) << "created visible";
    Frames(1);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(world().FindByPath("Panel"), panel) << "it stays in the scene";
    panel->SetActive(true);
    // Two frames give the script the chance to hide the panel again if it acted on each activation
    // or each frame.
    Frames(2);
    EXPECT_TRUE(panel->activeSelf()) << "it hides itself only once";
}

// Covers the two smallest lists: with one entry the random choice has a single possible result,
// and with an empty list the image is left alone.
TEST_F(SelfHidingAndRandomImageTest, OnePictureIsAlwaysShownAndNoneKeepsTheAuthoredOne) {
    for (int run = 0; run < 5; ++run) {
        td::Image& image = ImageWith("Sprites/UI/icon_star_empty");
        // The list is filled after AddComponent but before the first frame, which is early enough
        // for the script to pick from it.
        image.entity().AddComponent<SelectRandomImage>()->sprites = {
            td::SpriteRef::Load("Sprites/UI/icon_star")};
        Frames(1);
        EXPECT_EQ(image.sprite.path(), "Sprites/UI/icon_star");
    }
    td::Image& untouched = ImageWith("Sprites/UI/icon_star_empty");
    untouched.entity().AddComponent<SelectRandomImage>();
    Frames(1);
    EXPECT_EQ(untouched.sprite.path(), "Sprites/UI/icon_star_empty");
}

TEST_F(SelfHidingAndRandomImageTest, EveryPictureOfTheListComesUp) {
    const std::vector<td::SpriteRef> pictures = {td::SpriteRef::Load("Sprites/Enemies/ground_0"),
                                                 td::SpriteRef::Load("Sprites/Enemies/ground_1"),
                                                 td::SpriteRef::Load("Sprites/Enemies/air_0")};
    std::set<std::string> shown;
    // If the picks are even, a given picture is missed in all 60 runs with a chance of (2/3)^60,
    // about 3 in 100 billion, so this doesn't fail by bad luck.
    for (int run = 0; run < 60; ++run) {
        td::Image& image = ImageWith("Sprites/UI/icon_star_empty");
        image.entity().AddComponent<SelectRandomImage>()->sprites = pictures;
        Frames(1);
        shown.insert(image.sprite.path());
    }
    // Comparing whole sets also proves that no run kept the authored empty star.
    EXPECT_EQ(shown, (std::set<std::string>{"Sprites/Enemies/ground_0", "Sprites/Enemies/ground_1",
                                            "Sprites/Enemies/air_0"}));
}

}  // namespace
}  // namespace game::test
