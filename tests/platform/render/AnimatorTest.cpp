/*
 * Checks which state and sprite an animated door shows as time passes, triggers are set and states
 * are played by name. Each test loads a small scene from JSON text, so the controller is read the
 * way a scene reads it, then drives the Animator and compares its state with the sprite on the
 * SpriteRenderer beside it. BuildDoor has to run first, because the sprite lookup uses the entity
 * it finds.
 */
#include "platform/content/EntityBuilder.h"
#include "platform/core/ContentError.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "support/EngineTest.h"

#include <gmock/gmock.h>

namespace td::test {
namespace {

using ::testing::HasSubstr;

// content/Animations/Test/Door: "Open" (idle) -Close-> "Closing" (4 frames at 12 fps, then
// "Closed" by itself) -Walk-> "Walk" (3 looping frames at 10 fps); "Reset" leads to "Open" from
// any state. "Shut" is a 2-frame one-shot that holds its last frame.
class AnimatorTest : public EngineTest {
  protected:
    // Puts updateMode into the scene text, builds the scene and finds the door by path. The
    // returned reference belongs to door_ and ends with it.
    Animator& BuildDoor(const char* updateMode = "Normal") {
        const std::string scene = std::string(R"({"entities": [{"name": "Door", "components": [
            {"type": "SpriteRenderer"},
            {"type": "Animator", "fields": {"controller": "Animations/Test/Door", "updateMode": ")") +
                                  updateMode + R"("}}]}]})";
        EntityBuilder(engine().world()).BuildScene(Json::parse(scene), "content/Scenes/Test/Door.json", 1);
        door_ = world().FindByPath("Door");
        return *door_->GetComponent<Animator>();
    }
    std::string shownSprite() const { return door_->GetComponent<SpriteRenderer>()->sprite.path(); }

    Entity* door_ = nullptr;
};

TEST_F(AnimatorTest, StartsInTheDefaultStateShowingItsFirstFrame) {
    const Animator& door = BuildDoor();
    EXPECT_EQ(door.currentState(), "Open");
    EXPECT_EQ(shownSprite(), "Sprites/Transitions/iris_00");
}

TEST_F(AnimatorTest, FramesAdvanceAtTheClipRateAndAOneShotMovesOn) {
    Animator& door = BuildDoor();
    door.Play("Closing");
    // At 12 fps a frame lasts 5 frames of 1/60 s; allow one frame either side of each change.
    const struct {
        // Counts from the start of the clip, not from the row before; the loop runs only the
        // difference. Sprites change at 5, 10 and 15 frames and the state at 20, so the rows sit
        // just beside these points.
        int framesPlayed;
        const char* state;
        const char* sprite;
    } timeline[] = {
        {0, "Closing", "iris_01"},  {4, "Closing", "iris_01"},  {6, "Closing", "iris_02"},
        {14, "Closing", "iris_03"}, {19, "Closing", "iris_04"}, {21, "Closed", "iris_07"},
    };
    int played = 0;
    for (const auto& step : timeline) {
        Frames(step.framesPlayed - played);
        played = step.framesPlayed;
        EXPECT_EQ(door.currentState(), step.state) << "after " << played << " frames";
        EXPECT_EQ(shownSprite(), std::string("Sprites/Transitions/") + step.sprite)
            << "after " << played << " frames";
    }
}

TEST_F(AnimatorTest, NormalizedTimeCountsPassesOfTheClip) {
    Animator& door = BuildDoor();
    door.Play("Walk");  // 0.3 s a pass
    Frames(9);
    // Nine frames are 0.15 s, half of a 0.3 s pass. The tolerance is one frame: 1/60 s divided by
    // 0.3 s is 1/18.
    EXPECT_NEAR(door.normalizedTime(), 0.5f, 1.0f / 18);
    Frames(18);
    EXPECT_NEAR(door.normalizedTime(), 1.5f, 1.0f / 18) << "a looping clip keeps counting";
    EXPECT_EQ(shownSprite(), "Sprites/Enemies/ground_1") << "halfway through the second pass";

    door.Play("Shut");  // 2 frames at 12 fps, held
    // Half a second is three times the clip's length of 2/12 s, so the time counts on past 1 while
    // the sprite stays.
    Frames(30);
    EXPECT_EQ(door.currentState(), "Shut");
    EXPECT_EQ(shownSprite(), "Sprites/Transitions/iris_06") << "a held clip stays on its last frame";
    EXPECT_GT(door.normalizedTime(), 1);
}

TEST_F(AnimatorTest, TriggersFollowTransitionsFromTheStateOrFromAnyState) {
    Animator& door = BuildDoor();
    LogCapture log;
    door.SetTrigger("Walk");
    EXPECT_EQ(door.currentState(), "Open") << "no Walk transition leaves Open";

    door.SetTrigger("Close");
    EXPECT_EQ(door.currentState(), "Closing") << "a trigger takes effect at once";
    EXPECT_EQ(shownSprite(), "Sprites/Transitions/iris_01");

    // Closing takes 20 frames, so 22 are enough to reach Closed. The Walk trigger set back in Open
    // has been waiting since then and leads straight on.
    Frames(22);
    EXPECT_EQ(door.currentState(), "Walk") << "the pending Walk trigger fires on entering Closed";

    door.SetTrigger("Reset");
    EXPECT_EQ(door.currentState(), "Open") << "from any state";

    door.SetTrigger("Explode");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator 'Door' has no trigger 'Explode'"));
    door.Play("Burning");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator 'Door' has no state 'Burning'"));
    EXPECT_EQ(door.currentState(), "Open");
}

TEST_F(AnimatorTest, ResetTriggerDropsAPendingTrigger) {
    Animator& door = BuildDoor();
    door.SetTrigger("Walk");
    // Without this line the door would end in Walk, as in the test before.
    door.ResetTrigger("Walk");
    door.SetTrigger("Close");
    Frames(22);
    EXPECT_EQ(door.currentState(), "Closed");
}

TEST_F(AnimatorTest, UpdateModeChoosesGameOrRealTime) {
    for (const char* mode : {"Normal", "UnscaledTime"}) {
        Animator& door = BuildDoor(mode);
        door.Play("Closing");
        Time::SetTimeScale(0);
        // Seven frames are about 0.117 s, more than the 0.083 s of one clip frame, so only an
        // animator on real time reaches the second sprite.
        Frames(7);
        const bool unscaled = std::string(mode) == "UnscaledTime";
        EXPECT_EQ(shownSprite(), unscaled ? "Sprites/Transitions/iris_02" : "Sprites/Transitions/iris_01")
            << mode;
        Time::SetTimeScale(1);
        // Removed so that the next BuildDoor finds its own door under the same path.
        world().DestroyImmediate(door_);
    }
}

TEST_F(AnimatorTest, ReactivationRestartsTheDefaultStateUnlessAStateWasPlayedMeanwhile) {
    Animator& door = BuildDoor();
    door.Play("Walk");
    door_->SetActive(false);
    door_->SetActive(true);
    EXPECT_EQ(door.currentState(), "Open");

    door_->SetActive(false);
    // Played while inactive, so the state has to survive the activation; the Walk played before
    // deactivation above did not.
    door.Play("Walk");
    door_->SetActive(true);
    EXPECT_EQ(door.currentState(), "Walk");
}

TEST_F(AnimatorTest, BadControllersAreContentErrors) {
    // Returns the message of the ContentError, or an empty string if the scene loads, which then
    // fails the HasSubstr checks.
    const auto error = [this](const char* controller) {
        try {
            EntityBuilder(engine().world())
                .BuildScene(
                    Json::parse(std::string(R"({"entities": [{"name": "A", "components": [{"type": "Animator",
                    "fields": {"controller": ")") +
                                controller + R"("}}]}]})"),
                    "content/Scenes/Test/Inline.json", 1);
        } catch (const ContentError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_THAT(error("Animations/Test/Missing"),
                HasSubstr("no animator controller \"Animations/Test/Missing\""));
    EXPECT_THAT(
        error("Animations/Test/BadNext"),
        HasSubstr("animator controller \"Animations/Test/BadNext\": state 'Closing' goes on to 'Gone', "
                  "which is not a state"));
    // The message also has to name the scene file that asked for the controller.
    EXPECT_THAT(error("Animations/Test/BadNext"), HasSubstr("Inline.json"));
}

}  // namespace
}  // namespace td::test
