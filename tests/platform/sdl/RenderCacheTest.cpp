// What the SDL renderer creates: nothing per frame once a scene is showing; text only when what
// shapes it changes; vector sprites again only when drawn much larger.

#include "SdlRenderTest.h"

#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/widgets/Text.h"

namespace td::test {
namespace {

class RenderCacheTest : public SdlRenderTest {
  protected:
    void LoadShowcase() { ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/Test/Showcase")); }
    Text& Title() { return *world().FindByPath("Canvas/Title")->GetComponent<Text>(); }
};

TEST_F(RenderCacheTest, AShowingSceneCreatesNoTexturesPerFrame) {
    LoadShowcase();
    Draw();
    const size_t afterFirstFrame = renderer().texturesCreated();
    EXPECT_GE(afterFirstFrame, 7u) << "five sprites, two labels";
    for (int i = 0; i < 20; ++i) {
        Title().text = std::string("Turret Defense — ") + "¡JUEGA!";  // set anew every frame, as labels are
        Draw();
    }
    EXPECT_EQ(renderer().texturesCreated(), afterFirstFrame);
}

TEST_F(RenderCacheTest, TextRendersAgainOnlyWhenItsTextOrSizeChanges) {
    LoadShowcase();
    Draw();
    const size_t before = renderer().texts().created();
    struct Step {
        const char* what;
        void (*change)(Text&);
        size_t created;  // textures made by the change
    };
    const Step steps[] = {
        {"colour",
         [](Text& t) {
             t.color = {1, 0, 0, 0.5f};
         },
         0},
        {"text", [](Text& t) { t.text = "Otra cosa"; }, 1},
        {"size", [](Text& t) { t.fontSize = 30; }, 1},
        {"alignment", [](Text& t) { t.alignment = TextAnchor::UpperLeft; }, 1},
        {"back to an earlier text and size",
         [](Text& t) {
             t.fontSize = 48;
             t.alignment = TextAnchor::MiddleCenter;
             t.text = "Otra cosa";
         },
         0},
    };
    size_t expected = before;
    for (const Step& step : steps) {
        step.change(Title());
        Draw();
        Draw();
        expected += step.created;
        EXPECT_EQ(renderer().texts().created(), expected) << step.what;
    }
}

TEST_F(RenderCacheTest, TextNoLongerDrawnIsDropped) {
    LoadShowcase();
    Draw();
    const size_t cached = renderer().texts().size();
    world().FindByPath("Canvas/Title")->SetActive(false);
    for (uint64_t i = 0; i <= sdl::TextCache::kKeepFrames + 30; ++i) Draw();
    EXPECT_EQ(renderer().texts().size(), cached - 1);
}

TEST_F(RenderCacheTest, AVectorSpriteIsRasterisedAgainOnlyWhenDrawnMuchLarger) {
    AddCamera();
    Entity* entity = world().CreateEntity("Big");
    auto* sprite = entity->AddComponent<SpriteRenderer>();
    sprite->sprite = MakeSprite("square", {64, 64}, R"(<rect width="64" height="64" fill="#FF0000"/>)");
    sprite->pixelsPerUnit = 64;  // 120 screen pixels: rasterised at twice its 64 from the start
    Draw();
    const size_t first = renderer().textures().created();
    entity->SetLocalScale({0.6f, 0.6f, 1});  // 72 pixels: sharp enough at 64
    Draw();
    Draw();
    EXPECT_EQ(renderer().textures().created(), first);
    entity->SetLocalScale({4, 4, 1});  // 480 pixels
    Draw();
    Draw();
    EXPECT_EQ(renderer().textures().created(), first + 1);
    entity->SetLocalScale({1, 1, 1});
    Draw();
    EXPECT_EQ(renderer().textures().created(), first + 1) << "smaller again: the sharper texture is kept";
}

}  // namespace
}  // namespace td::test
