/*
 * Checks sprites from file to screen size: reading pixel sizes out of image headers, resolving
 * sprite paths from scene content and from code, sharing loaded entries, and the world size and
 * mirroring of a drawn sprite. Scene content and code go through the same cache but fail
 * differently, content by throwing a ContentError and code by logging and giving an empty
 * reference. The last test covers line points, which are stored as given and moved by the entity
 * only in local space.
 */
#include "platform/content/EntityBuilder.h"
#include "platform/core/ContentError.h"
#include "platform/core/World.h"
#include "platform/nrbf/ScratchDirectory.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteCache.h"
#include "platform/render/SpriteRenderer.h"
#include "support/EngineTest.h"

#include <gmock/gmock.h>

#include <fstream>

namespace td::test {
namespace {

using ::testing::HasSubstr;

// Binary mode keeps the PNG's line-ending bytes unchanged on every platform. The temporary stream
// closes at the end of the statement, so the file is complete before it is read.
void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// The PNG literal is given its length of 24 because it contains zero bytes, which would otherwise
// end the string early. Its width bytes 01 2c are 1 * 256 + 44 = 300.
TEST(SpritePixelSizeTest, ReadsPngHeadersAndSvgSizes) {
    ScratchDirectory scratch;
    // Signature, IHDR length and tag, width 300 and height 20 big-endian.
    const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x2c\0\0\0\x14", 24) + "rest";
    struct Case {
        const char* name;
        std::string bytes;
        bool readable;
        Vector2Int size;
    };
    // The 20-byte PNG stops after the width, so its height is missing. For SVG, width and height
    // win over the viewBox, percentages fall back to it, and its numbers may be split by commas. A
    // height of 96 and a width of 48.4 give 48 x 96, and stroke-width must not be taken for width.
    const Case cases[] = {
        {"a.png", png, true, {300, 20}},
        {"short.png", png.substr(0, 20), false, {}},
        {"sized.svg",
         R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" width="256" height="112">)",
         true,
         {256, 112}},
        {"px.svg", "<?xml version=\"1.0\"?>\n<svg\n width='64px' height='32px'>", true, {64, 32}},
        {"viewbox.svg", R"(<svg viewBox="0 0 48.4 96">)", true, {48, 96}},
        {"percent.svg", R"(<svg width="100%" height="100%" viewBox="-5,-5,40,20">)", true, {40, 20}},
        {"strokewidth.svg", R"(<svg stroke-width="3" viewBox="0 0 8 9">)", true, {8, 9}},
        {"none.svg", R"(<svg xmlns="http://www.w3.org/2000/svg">)", false, {}},
        {"text.svg", "not an image", false, {}},
    };
    for (const Case& c : cases) {
        WriteFile(scratch / c.name, c.bytes);
        Vector2Int size;
        EXPECT_EQ(ReadSpritePixelSize(scratch / c.name, size), c.readable) << c.name;
        // The size is compared only after a successful read; nothing is expected of it otherwise.
        if (c.readable) {
            EXPECT_EQ(size, c.size) << c.name;
        }
    }
}

class SpriteTest : public EngineTest {
  protected:
    // Builds a scene in the test's world and gives the message of a ContentError, if one is
    // thrown. Other exceptions pass through and fail the test. Entities of a successful build stay
    // in the world for later lookups.
    std::string BuildError(const std::string& text) {
        try {
            EntityBuilder(engine().world())
                .BuildScene(Json::parse(text), "content/Scenes/Test/Inline.json", 1);
        } catch (const ContentError& error) {
            return error.what();
        }
        return "";
    }
};

TEST_F(SpriteTest, ContentSpritesResolveAndMissingOnesNameTheProblem) {
    ASSERT_EQ(BuildError(R"({"entities": [{"name": "Coin", "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "Sprites/Items/coin", "sortingOrder": 3}}]},
        {"name": "Blank", "components": [{"type": "SpriteRenderer", "fields": {"sprite": null}}]}]})"),
              "");
    const auto* coin = world().FindByPath("Coin")->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(coin->sprite);
    EXPECT_EQ(coin->sprite.path(), "Sprites/Items/coin");
    // The path in content has no extension; resolving it finds the actual file.
    EXPECT_EQ(coin->sprite->file.extension(), ".svg");
    // A null sprite is valid content and leaves the reference empty, unlike a path that is not
    // found.
    EXPECT_FALSE(world().FindByPath("Blank")->GetComponent<SpriteRenderer>()->sprite);

    const std::string missing = BuildError(R"({"entities": [{"name": "Ghost", "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "Sprites/Items/ghost"}}]}]})");
    EXPECT_THAT(missing, HasSubstr("no sprite \"Sprites/Items/ghost\""));
    EXPECT_THAT(missing, HasSubstr("Inline.json"));
    EXPECT_THAT(missing, HasSubstr("sprite"));
    // A path that climbs out of the content folder is refused with the same message as a missing
    // sprite.
    EXPECT_THAT(BuildError(R"({"entities": [{"name": "Out", "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "../CMakeLists"}}]}]})"),
                HasSubstr("no sprite"));
    EXPECT_THAT(BuildError(R"({"entities": [{"name": "Number", "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": 3}}]}]})"),
                HasSubstr("expected a sprite path"));
}

TEST_F(SpriteTest, CodeLoadsLogAnErrorForMissingSprites) {
    LogCapture log;
    EXPECT_TRUE(SpriteRef::Load("Sprites/Items/coin"));
    EXPECT_FALSE(SpriteRef::Load("Sprites/Items/nothing"));
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "no sprite \"Sprites/Items/nothing\" (a .svg or .png file under content/)"));
}

TEST_F(SpriteTest, EachSpriteIsReadOnceAndSharedByEveryLaterLoad) {
    ASSERT_EQ(BuildError(R"({"entities": [{"name": "Coin", "components": [
        {"type": "SpriteRenderer", "fields": {"sprite": "Sprites/Items/coin"}}]}]})"),
              "");
    // Counted after the scene has loaded the coin, so that neither the repeated load nor the
    // failed ones below may raise it.
    const size_t known = engine().sprites().size();
    const SpriteRef fromContent = world().FindByPath("Coin")->GetComponent<SpriteRenderer>()->sprite;
    const SpriteRef fromCode = SpriteRef::Load("Sprites/Items/coin");
    // Compares addresses, which shows one shared entry and not two equal copies.
    EXPECT_EQ(fromCode.get(), fromContent.get());
    EXPECT_EQ(engine().sprites().size(), known) << "no second entry for the same path";
    EXPECT_EQ(fromCode.pixelSize(), fromContent.pixelSize());

    LogCapture log;
    EXPECT_FALSE(SpriteRef::Load("Sprites/Items/nothing"));
    EXPECT_FALSE(SpriteRef::Load("Sprites/Items/nothing"));
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "no sprite \"Sprites/Items/nothing\" (a .svg or .png file under content/)"),
              2)
        << "a failed load is not remembered: each one says why";
    EXPECT_EQ(engine().sprites().size(), known);
}

// The scales multiply down the hierarchy to (-2, 0.5). With 128 pixels per unit, 256 x 112 pixels
// become 4 x 0.4375 units; the size stays positive and the sign shows only as mirroring.
TEST_F(SpriteTest, WorldSizeIsPixelsPerUnitTimesTheLossyScale) {
    Entity* parent = world().CreateEntity("Parent");
    parent->SetLocalScale({2, 0.5f, 1});
    Entity* child = world().CreateEntity("Enemy", parent);
    child->SetLocalScale({-1, 1, 1});
    auto* renderer = child->AddComponent<SpriteRenderer>();
    EXPECT_EQ(renderer->worldSize(), Vector2(0, 0)) << "no sprite, no size";

    renderer->sprite = SpriteRef::Load("Sprites/UI/button_normal");  // 256 x 112 pixels
    ASSERT_EQ(renderer->sprite.pixelSize(), (Vector2Int{256, 112}));
    EXPECT_FLOAT_EQ(renderer->worldSize().x, 256.0f / 128 * 2);
    EXPECT_FLOAT_EQ(renderer->worldSize().y, 112.0f / 128 * 0.5f);
    EXPECT_TRUE(renderer->drawnFlippedX()) << "a negative scale mirrors";
    renderer->flipX = true;
    EXPECT_FALSE(renderer->drawnFlippedX()) << "flip and negative scale cancel out";
}

TEST_F(SpriteTest, LinePointsInLocalSpaceFollowTheEntity) {
    Entity* beam = world().CreateEntity("Beam");
    beam->SetPosition({10, 0, 0});
    auto* line = beam->AddComponent<LineRenderer>();
    // A new line already has two points, so index 1 can be set without adding any.
    ASSERT_EQ(line->positionCount(), 2);
    line->SetPosition(1, {1, 2, 0});
    EXPECT_EQ(line->WorldPosition(1), Vector3(1, 2, 0));
    // The stored point (1, 2, 0) is now read as an offset from the entity at x = 10, which gives x
    // = 11.
    line->useWorldSpace = false;
    EXPECT_EQ(line->WorldPosition(1), Vector3(11, 2, 0));

    LogCapture log;
    // Index 2 is one past the end: the call logs an error and does not grow the line.
    line->SetPosition(2, {5, 5, 0});
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "LineRenderer.SetPosition: index 2 out of range (0..1) on 'Beam'"));
}

}  // namespace
}  // namespace td::test
