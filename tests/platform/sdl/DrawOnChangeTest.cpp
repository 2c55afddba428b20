// The window draws a frame only when it would show something new: every change of what the world
// or the widgets show draws again, and a frame that shows the same picture is not drawn.

#include "SdlRenderTest.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"

#include <functional>
#include <string>

namespace td::test {
namespace {

// Loads one showcase scene and then plays it frame by frame, asking the renderer each time whether
// it drew. Every entry in a table of changes is applied to the running world and must cause
// exactly one draw, and the frame after it none. The world is never reset between entries, so each
// change comes on top of all the earlier ones.
class DrawOnChangeTest : public SdlRenderTest {
  protected:
    void SetUp() override {
        SdlRenderTest::SetUp();
        ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/Test/Showcase"));
    }
    // The path must name an entity of the loaded scene, as the result is dereferenced unchecked.
    Entity& Find(const char* path) { return *world().FindByPath(path); }
    // Plays a frame; whether the renderer drew it.
    bool Frame() {
        Frames(1);
        // The world has played its frame by now, so the renderer compares what is current.
        return renderer().DrawIfChanged(engine());
    }
};

TEST_F(DrawOnChangeTest, AFrameIsDrawnWhenWhatItShowsChangesAndOnlyThen) {
    EXPECT_TRUE(Frame()) << "the first frame";
    // Without this check a renderer that draws every frame would pass all the expectations of a
    // draw.
    EXPECT_FALSE(Frame()) << "nothing changed";
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a sprite moves",
         [&] {
             Find("Enemy").SetLocalPosition({1.25f, -0.5f, 0});
         }},
        {"a sprite turns", [&] { Find("Turret/Head").SetLocalRotation(33); }},
        {"a sprite is tinted",
         [&] {
             // The tint has to come before the entry that hides the same coin: on a hidden sprite
             // it would change nothing to be seen.
             Find("Coin").GetComponent<SpriteRenderer>()->color = {1, 0.5f, 0.5f, 1};
         }},
        {"a sprite is hidden", [&] { Find("Coin").SetActive(false); }},
        {"a line bends",
         [&] {
             Find("Beam").GetComponent<LineRenderer>()->positions[1] = {2, 2, 0};
         }},
        {"the camera pans",
         [&] {
             Find("Main Camera").SetLocalPosition({0.5f, 0, -10});
         }},
        {"the camera zooms", [&] { Find("Main Camera").GetComponent<Camera>()->orthographicSize = 4; }},
        {"a label's text changes", [&] { Find("Canvas/Title").GetComponent<Text>()->text = "¡Otra cosa!"; }},
        {"a label fades", [&] { Find("Canvas/Title").GetComponent<Text>()->color.a = 0.5f; }},
        {"a button moves",
         [&] {
             Find("Canvas/Play").GetComponent<RectTransform>()->SetAnchoredPosition({40, -20});
         }},
        {"an image fills less",
         [&] {
             auto* image = Find("Canvas/Play").GetComponent<Image>();
             image->type = ImageType::Filled;
             image->fillAmount = 0.5f;
         }},
        {"the screen's size changes", [&] { engine().SetScreenSize(kWidth - 200, kHeight - 100); }},
    };
    for (const Change& change : changes) {
        change.apply();
        EXPECT_TRUE(Frame()) << change.what;
        EXPECT_FALSE(Frame()) << change.what << ", then nothing more";
    }
    // Nothing in the world differs here, so only the invalidation can cause the next draw.
    renderer().Invalidate();
    EXPECT_TRUE(Frame()) << "the window lost its picture";
    EXPECT_FALSE(Frame());
}

}  // namespace
}  // namespace td::test
