// What the SDL renderer creates: nothing per frame once a scene is showing; text only when what
// shapes it changes; vector sprites again only when drawn much larger; nothing for widgets off the
// screen until they come into view, and then the texture an earlier draw would have made.

#include "SdlRenderTest.h"

#include "platform/content/EntityBuilder.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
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

// A canvas at its reference size (one pixel a unit) and three images of the same thin-lined
// sprite, each from a file of its own, and a label.
constexpr const char* kSlidingScene = R"({"entities": [
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "Shown", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
        {"name": "SlidIn", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
        {"name": "Small", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
        {"name": "Label", "components": [
            {"type": "RectTransform", "fields": {"sizeDelta": [300, 60]}},
            {"type": "Text", "fields": {"text": "Off the screen", "fontSize": 30}}]}]}]})";

class OffScreenWidgetsTest : public RenderCacheTest {
  protected:
    void SetUp() override {
        RenderCacheTest::SetUp();
        EntityBuilder(engine().world())
            .BuildScene(Json::parse(kSlidingScene), "content/Scenes/Test/Sliding.json", 1);
        constexpr const char* kLines =
            R"(<path d="M0 3 L64 9 M0 17 L64 23 M0 31 L64 37 M0 45 L64 51" stroke="#FFFFFF" stroke-width="0.7"/>)";
        for (const char* name : {"Shown", "SlidIn", "Small"})
            Widget(name).GetComponent<Image>()->sprite =
                MakeSprite(std::string("lines-") + name, {64, 64}, kLines);
    }
    Entity& Widget(const char* name) { return *world().FindByPath(std::string("Canvas/") + name); }
    void Place(const char* name, Vector2 position, float size) {
        auto* rect = Widget(name).GetComponent<RectTransform>();
        rect->SetAnchoredPosition(position);
        rect->sizeDelta = {size, size};
    }
    // The 100x100 pixels of a widget centred at `position` from the screen's centre (y up).
    std::vector<int> Block(Vector2 position) const {
        std::vector<int> values;
        const int left = kWidth / 2 + static_cast<int>(position.x) - 50;
        const int top = kHeight / 2 - static_cast<int>(position.y) - 50;
        for (int y = top; y < top + 100; ++y) {
            for (int x = left; x < left + 100; ++x) {
                const Rgb p = Pixel(x, y);
                values.insert(values.end(), {p.r, p.g, p.b});
            }
        }
        return values;
    }
};

TEST_F(OffScreenWidgetsTest, AreRasterisedWhenTheyComeIntoViewAtTheSizeTheyWereDrawnAt) {
    Place("Shown", {-400, 0}, 400);
    Place("SlidIn", {3000, 0}, 400);  // a panel slid out to the right
    Place("Small", {400, 0}, 100);
    Widget("Label").GetComponent<RectTransform>()->SetAnchoredPosition({0, -2000});
    Draw();
    const size_t sprites = renderer().textures().created();
    const size_t texts = renderer().texts().created();
    EXPECT_EQ(sprites, 2u) << "the two images on the screen";
    EXPECT_EQ(texts, 0u) << "the label below the screen";

    // The large images shrink to 100 pixels as the slid-out one comes into view.
    Place("Shown", {-400, 0}, 100);
    Place("SlidIn", {0, 0}, 100);
    Widget("Label").GetComponent<RectTransform>()->SetAnchoredPosition({0, 200});
    Draw();
    EXPECT_EQ(renderer().textures().created(), sprites + 1);
    EXPECT_EQ(renderer().texts().created(), texts + 1);
    EXPECT_EQ(Block({0, 0}), Block({-400, 0}))
        << "rasterised for 400 pixels, as when it was drawn on the screen";
    EXPECT_NE(Block({400, 0}), Block({-400, 0})) << "a sprite first drawn at 100 pixels looks different";
}

TEST_F(OffScreenWidgetsTest, FadedOutOnesAreRasterisedWhenTheyShowAndChangeNoPixelBefore) {
    Place("Shown", {-400, 0}, 100);
    Place("SlidIn", {0, 0}, 100);
    Place("Small", {400, 0}, 100);
    Widget("Label").GetComponent<RectTransform>()->SetAnchoredPosition({0, 200});
    // A fade's last steps leave alphas too small for any pixel to change.
    Widget("SlidIn").GetComponent<Image>()->color.a = 1e-6f;
    Widget("Label").GetComponent<Text>()->color.a = 1e-6f;
    Draw();
    const std::vector<int> faded = Block({0, 0});
    const size_t sprites = renderer().textures().created();
    EXPECT_EQ(renderer().texts().created(), 0u) << "the faded-out label";
    EXPECT_EQ(sprites, 2u) << "the two images that show";

    Widget("SlidIn").GetComponent<Image>()->color.a = 1;
    Widget("Label").GetComponent<Text>()->color.a = 1;
    Draw();
    EXPECT_EQ(renderer().textures().created(), sprites + 1);
    EXPECT_EQ(renderer().texts().created(), 1u);
    EXPECT_NE(Block({0, 0}), faded) << "the image shows once faded in";
    EXPECT_EQ(Block({0, 0}), Block({400, 0})) << "drawn as the same sprite at the same size";
}

}  // namespace
}  // namespace td::test
