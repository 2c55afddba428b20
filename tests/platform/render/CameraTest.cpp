/*
 * Checks the conversions of an orthographic camera between screen pixels, viewport fractions and
 * world points, and the choice of the main camera among several. Cameras are built in the
 * fixture's world, while the screen size is set on the engine, so a conversion depends on both.
 * The main camera is asked for again after each change of tag, enabled state, active state or
 * lifetime, and the steps of that test build on one another.
 */
#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"
#include "support/EngineTest.h"

namespace td::test {
namespace {

class CameraTest : public EngineTest {
  protected:
    // The world owns the entity, so the returned reference holds only until that entity is
    // destroyed.
    Camera& MakeCamera(const char* name, Vector3 position, float size) {
        Entity* entity = world().CreateEntity(name);
        entity->SetPosition(position);
        auto* camera = entity->AddComponent<Camera>();
        camera->orthographicSize = size;
        return *camera;
    }
};

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

TEST_F(CameraTest, ScreenAndViewportPointsMapToTheOrthographicView) {
    struct Case {
        int width, height;
        float size;
        Vector3 cameraPosition;
        Vector3 screen;
        Vector3 world;
    };
    // World height is twice the size, and width is height times aspect. In the fourth case x is
    // (960/1280 - 0.5) * 17.78 = 40/9 and y is (180/720 - 0.5) * 10 = -2.5. Screen z is the
    // distance in front of the camera, so 10 from z -10 gives 0 and 0 stays at -10.
    const Case cases[] = {
        // 16:9, size 5: the view is 17.78 x 10 world units around the camera.
        {1280, 720, 5, {0, 0, -10}, {640, 360, 10}, {0, 0, 0}},
        {1280, 720, 5, {0, 0, -10}, {0, 0, 10}, {-80.0f / 9, -5, 0}},
        {1280, 720, 5, {0, 0, -10}, {1280, 720, 10}, {80.0f / 9, 5, 0}},
        {1280, 720, 5, {0, 0, -10}, {960, 180, 0}, {40.0f / 9, -2.5f, -10}},
        // The camera's position shifts the view.
        {1280, 720, 5, {3, -2, -10}, {640, 720, 10}, {3, 3, 0}},
        // A portrait phone, size 8: 9 x 16 units.
        {1080, 1920, 8, {0, 0, -10}, {0, 1920, 10}, {-4.5f, 8, 0}},
        {1080, 1920, 8, {1, 1, -10}, {270, 480, 10}, {-1.25f, -3, 0}},
    };
    for (const Case& c : cases) {
        engine().SetScreenSize(c.width, c.height);
        Camera& camera = MakeCamera("Camera", c.cameraPosition, c.size);
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " screen (" +
                                 std::to_string(c.screen.x) + ", " + std::to_string(c.screen.y) + ")";
        EXPECT_NEAR(camera.aspect(), static_cast<float>(c.width) / static_cast<float>(c.height), 1e-6f);
        ExpectNear(camera.ScreenToWorldPoint(c.screen), c.world, what);
        ExpectNear(camera.WorldToScreenPoint(c.world), c.screen, what + " back");
        const Vector3 viewport{c.screen.x / static_cast<float>(c.width),
                               c.screen.y / static_cast<float>(c.height), c.screen.z};
        ExpectNear(camera.ViewportToWorldPoint(viewport), c.world, what + " as viewport");
        ExpectNear(camera.WorldToViewportPoint(c.world), viewport, what + " to viewport");
        // Removed at once, so that cameras of earlier cases do not pile up in the world.
        world().DestroyImmediate(&camera.entity());
    }
}

TEST_F(CameraTest, AspectFollowsTheScreenWhenItChanges) {
    Camera& camera = MakeCamera("Camera", {0, 0, -10}, 5);
    // The camera exists before either size is set, so an aspect stored at creation would fail
    // here.
    engine().SetScreenSize(800, 800);
    ExpectNear(camera.ViewportToWorldPoint({1, 1, 0}), {5, 5, -10}, "square screen");
    engine().SetScreenSize(1600, 800);
    ExpectNear(camera.ViewportToWorldPoint({1, 1, 0}), {10, 5, -10}, "wide screen");
}

TEST_F(CameraTest, MainIsTheFirstActiveTaggedCameraElseTheFirstActive) {
    Cameras& cameras = engine().cameras();
    EXPECT_EQ(cameras.main(), nullptr);

    Camera& overlay = MakeCamera("Overlay Camera", {}, 5);
    EXPECT_EQ(cameras.main(), &overlay) << "untagged, but the only one";

    Camera& tagged = MakeCamera("Main Camera", {}, 5);
    tagged.entity().SetTag("MainCamera");
    Camera& secondTagged = MakeCamera("Second Main Camera", {}, 5);
    secondTagged.entity().SetTag("MainCamera");
    EXPECT_EQ(cameras.main(), &tagged);

    tagged.SetEnabled(false);
    EXPECT_EQ(cameras.main(), &secondTagged) << "a disabled camera does not count";
    secondTagged.entity().SetActive(false);
    EXPECT_EQ(cameras.main(), &overlay) << "an inactive camera does not count";

    // Enabled again so that it would win over the untagged overlay if it were still found; only
    // its destruction can explain the result.
    tagged.SetEnabled(true);
    world().Destroy(&tagged.entity());
    Frames(1);
    EXPECT_EQ(cameras.main(), &overlay) << "a destroyed camera is gone";
}

}  // namespace
}  // namespace td::test
