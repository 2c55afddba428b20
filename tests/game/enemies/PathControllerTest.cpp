/*
 * Checks how a path is read from its child markers: the first child tagged PathPoint gives the
 * spawn point, the later ones give the path points in child order, and their coordinates are
 * rounded down. Each test builds the same four children through BuildPath, which varies only
 * whether the markers are hidden.
 */
#include "enemies/PathController.h"
#include "game/match/MatchTest.h"

namespace game::test {
namespace {

class PathControllerTest : public MatchTest {
  protected:
    PathController& BuildPath(bool hidePoints) {
        // Doubled braces are literal ones for fmt; the single {} receives true or false, which is
        // also valid JSON.
        Build(fmt::format(R"({{"entities": [{{"name": "Path", "tag": "Path",
            "components": [{{"type": "PathController", "fields": {{"hidePoints": {}}}}}],
            "children": [
                {{"name": "A", "tag": "PathPoint", "position": [3.7, -1.2, 5]}},
                {{"name": "Tree", "position": [8.5, 8.5]}},
                {{"name": "B", "tag": "PathPoint", "position": [-0.5, 4.0, 0]}},
                {{"name": "C", "tag": "PathPoint", "position": [2, 2.99]}}]}}]}})",
                          hidePoints));
        return *Find("Path")->GetComponent<PathController>();
    }
    static void ExpectPoint(td::Vector3 point, float x, float y) {
        EXPECT_EQ(point.x, x);
        EXPECT_EQ(point.y, y);
        EXPECT_EQ(point.z, 0.0f);
    }
};

TEST_F(PathControllerTest, PointsSnapDownToTheIntegerCornerAndOtherChildrenAreSkipped) {
    const PathController& path = BuildPath(false);
    // Rounding goes towards minus infinity, not zero: -1.2 becomes -2 and, for B, -0.5 becomes -1.
    // The z of 5 is dropped to 0.
    ExpectPoint(path.spawnPoint, 3, -2);
    ASSERT_EQ(path.pathPoints.size(), 2u) << "the child with another tag does not end the path";
    ExpectPoint(path.pathPoints[0], -1, 4);
    ExpectPoint(path.pathPoints[1], 2, 2);
    ExpectPoint(Find("Path")->Find("A")->position(), 3, -2);
    ExpectPoint(Find("Path")->Find("B")->position(), -1, 4);
    EXPECT_EQ(Find("Path")->Find("Tree")->position().x, 8.5f) << "only point markers move";
}

TEST_F(PathControllerTest, HidePointsDeactivatesTheMarkersOnly) {
    for (const bool hide : {true, false}) {
        PathController& path = BuildPath(hide);
        for (const char* marker : {"A", "B", "C"}) EXPECT_EQ(path.entity().Find(marker)->activeSelf(), !hide);
        EXPECT_TRUE(path.entity().Find("Tree")->activeSelf());
        // The next pass looks its path up by the same name, so the old one has to be gone first.
        world().DestroyImmediate(&path.entity());
        Frames(1);
    }
}

}  // namespace
}  // namespace game::test
