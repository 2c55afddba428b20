// The end-of-level panels of a real level scene show the stars the lives left earn: 10, 7 and 2 of
// 01-02's 10 lives give three, two and one, on the level-won panel and, after 01-08, on the
// world-completed panel.

#include "game/app/ShellTest.h"
#include "match/EnemyWavesGameMode.h"
#include "match/GameEventSystem.h"
#include "match/GameMode.h"
#include "ui/StarRow.h"

#include "platform/engine/SceneManager.h"
#include "platform/widgets/Image.h"

#include <gtest/gtest.h>

#include <string>

namespace game::test {
namespace {

class EarnedStarsPanelTest : public ShellTest {
  protected:
    // Wins the level scene with `lives` left and returns the stars of the panel that came up.
    const StarRow& WinWith(const std::string& scene, int lives, const std::string& panel) {
        EXPECT_TRUE(engine().scenes().LoadSceneNow(scene));
        Frames(1);
        GameMode::InstanceAs<EnemyWavesGameMode>()->lives = lives;
        GameEventSystem::BroadcastYouWin();
        Frames(1);
        td::Entity* stars = world().FindByPath("LevelUI/" + panel + "/Stars");
        EXPECT_TRUE(stars && stars->activeInHierarchy());
        return *stars->GetComponent<StarRow>();
    }
    static std::string SpriteOf(const StarRow& row, int star) {
        return row.entity().GetChild(star)->GetComponent<td::Image>()->sprite.path();
    }
};

TEST_F(EarnedStarsPanelTest, TheLevelWonPanelShowsTheStarsOfTheLivesLeft) {
    struct Case {
        int lives;
        int stars;
    };
    for (const Case c : {Case{10, 3}, Case{7, 2}, Case{2, 1}}) {
        SCOPED_TRACE(std::to_string(c.lives) + " lives");
        const StarRow& row = WinWith("Scenes/World1/01-02", c.lives, "LevelWonPanel");
        EXPECT_EQ(row.Shown(), c.stars);
        for (int star = 0; star < 3; ++star)
            EXPECT_EQ(SpriteOf(row, star),
                      star < c.stars ? "Sprites/UI/icon_star" : "Sprites/UI/icon_star_empty")
                << "star " << star;
    }
}

TEST_F(EarnedStarsPanelTest, TheWorldCompletedPanelShowsThemToo) {
    EXPECT_EQ(WinWith("Scenes/World1/01-08", 7, "WorldCompletedPanel").Shown(), 2);
}

}  // namespace
}  // namespace game::test
