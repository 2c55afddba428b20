/*
 * Checks that drawing calls made during a component's GUI callback end up as an ordered list of
 * commands, with the current drawing colour already worked into each. One test goes through whole
 * frames with a component that draws, the other calls the overlay directly. The list and the
 * colour are state shared by all drawing code, so both have to be reset when a frame begins.
 */
#include "platform/core/World.h"
#include "platform/render/Overlay.h"
#include "support/EngineTest.h"

namespace td::test {
namespace {

// Draws a faded full-screen texture and a red bar each overlay pass, as a scene transition and a
// damage flash would.
class Painter : public Component {
  public:
    float opacity = 0.5f;
    SpriteRef iris = SpriteRef::Load("Sprites/Transitions/iris_03");
    void OnGUI() override {
        Overlay& overlay = Engine::Get().overlay();
        // Stays in force for both draws below: the texture takes it as it is, and the rect's alpha
        // becomes 0.8 * 0.5 = 0.4.
        overlay.SetColor({1, 1, 1, opacity});
        overlay.DrawTexture({0, 0, 1280, 720}, iris);
        overlay.DrawRect({10, 20, 100, 5}, {1, 0, 0, 0.8f});
    }
};

class OverlayTest : public EngineTest {};

TEST_F(OverlayTest, OnGuiDrawingIsRecordedWithTheDrawingColourApplied) {
    auto* painter = world().CreateEntity("Transition")->AddComponent<Painter>();
    Frames(1);
    // Held by reference, so the checks after the second frame read that frame's commands.
    const std::vector<OverlayCommand>& commands = engine().overlay().commands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].kind, OverlayCommand::Kind::Texture);
    EXPECT_EQ(commands[0].screenRect, (Rect{0, 0, 1280, 720}));
    EXPECT_EQ(commands[0].sprite.path(), "Sprites/Transitions/iris_03");
    EXPECT_EQ(commands[0].color, (Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(commands[1].kind, OverlayCommand::Kind::Rect);
    EXPECT_EQ(commands[1].color, (Color{1, 0, 0, 0.4f})) << "the drawing alpha multiplies the rect's";

    painter->opacity = 1;
    Frames(1);
    ASSERT_EQ(commands.size(), 2u) << "each frame starts with no commands";
    EXPECT_EQ(commands[0].color.a, 1);
}

TEST_F(OverlayTest, BeginFrameClearsCommandsAndResetsTheColour) {
    Overlay& overlay = engine().overlay();
    overlay.SetColor({0, 0, 0, 0.25f});
    overlay.DrawRect({0, 0, 1, 1}, Color::White());
    overlay.DrawTexture({0, 0, 1, 1}, SpriteRef());
    EXPECT_EQ(overlay.commands().size(), 1u) << "no sprite, nothing to draw";
    overlay.BeginFrame();
    EXPECT_TRUE(overlay.commands().empty());
    EXPECT_EQ(overlay.color(), Color::White());
}

}  // namespace
}  // namespace td::test
