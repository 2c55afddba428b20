/*
 * Loads small test scenes through the engine's scene manager and checks when a load takes effect,
 * in what order, and what happens to the entities already there. LoadSceneAsync hands back a
 * shared operation whose allowSceneActivation flag can hold back the switch; Frames then moves the
 * loads along. Results are read from the active scene, from lookups by path, from the
 * activeSceneChanged event and from the callbacks written to the journal.
 */
#include "platform/engine/SceneManager.h"
#include "support/EngineTest.h"
#include "support/Probe.h"

namespace td::test {
namespace {

class SceneLoadTest : public EngineTest {
  protected:
    SceneLoadTest() : EngineTest(&Probe::Register) {}
};

TEST_F(SceneLoadTest, HeldActivationWaitsAtNinetyPercentUntilAllowed) {
    ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/Test/Content"));
    std::vector<std::string> changes;
    engine().scenes().activeSceneChanged().Add([&](const Scene& previous, const Scene& next) {
        changes.push_back(previous.name + ">" + next.name);
    });

    const std::shared_ptr<AsyncOperation> load = engine().scenes().LoadSceneAsync("Second");
    ASSERT_NE(load, nullptr);
    // Has to be cleared before a frame runs, or the scene could be switched before the test looks.
    load->allowSceneActivation = false;
    EXPECT_FLOAT_EQ(load->progress(), 0.0f);
    Frames(5);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_EQ(engine().scenes().activeScene().name, "Content");

    load->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(engine().scenes().activeScene().name, "Second");
    EXPECT_EQ(engine().scenes().activeScene().path, "Scenes/Test/Second");
    EXPECT_EQ(world().FindByPath("Holder"), nullptr) << "the old scene's entities are gone";
    EXPECT_NE(world().FindByPath("Only"), nullptr);
    EXPECT_EQ(changes, std::vector<std::string>{"Content>Second"});
}

// Loads come in in the order they were asked for; a held load whose handle was let go (its owner
// is gone) can never be allowed, and must not hold the loads after it.
TEST_F(SceneLoadTest, AHeldLoadThatNobodyKeepsDoesNotHoldTheNextOne) {
    ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/Test/Content"));
    std::vector<std::string> changes;
    engine().scenes().activeSceneChanged().Add([&](const Scene& previous, const Scene& next) {
        changes.push_back(previous.name + ">" + next.name);
    });
    // The temporary handle dies at the end of this statement, leaving a held load that nobody can
    // release.
    engine().scenes().LoadSceneAsync("Second")->allowSceneActivation = false;
    const std::shared_ptr<AsyncOperation> kept = engine().scenes().LoadSceneAsync("Second");
    kept->allowSceneActivation = false;
    Frames(5);
    EXPECT_EQ(engine().scenes().activeScene().name, "Content") << "a load that is kept and held stays held";
    // Asks for the scene that is already active, so the name alone can't show whether this load
    // waited; the list of changes at the end does.
    engine().scenes().LoadSceneAsync("Content");
    Frames(5);
    EXPECT_EQ(engine().scenes().activeScene().name, "Content");
    EXPECT_FALSE(kept->isDone());
    kept->allowSceneActivation = true;
    Frames(5);
    EXPECT_TRUE(kept->isDone());
    EXPECT_EQ(changes, (std::vector<std::string>{"Content>Second", "Second>Content"}))
        << "the kept load, then the one after it";
}

TEST_F(SceneLoadTest, EntitiesKeptAcrossLoadsSurviveAndTheRestIsDisabledThenDestroyed) {
    ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/Test/Content"));
    Entity* keeper = world().CreateEntity("Keeper");
    world().CreateEntity("KeeperChild", keeper);
    // Marking the root is enough: the child is kept with it.
    world().DontDestroyOnLoad(keeper);
    Frames(1);
    // Drops what was written so far, so the journal holds only the callbacks of the scene change.
    Journal().clear();
    engine().scenes().LoadScene("Scenes/Test/Second");
    Frames(1);
    EXPECT_NE(world().FindByPath("Keeper/KeeperChild"), nullptr);
    // Each object is disabled and destroyed before the next one's turn, not all disabled first.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"holder.OnDisable", "holder.OnDestroy", "child.OnDisable",
                                        "child.OnDestroy", "overridden.OnDisable", "overridden.OnDestroy"}));
}

TEST_F(SceneLoadTest, UnknownSceneIsRefused) {
    LogCapture log;
    EXPECT_EQ(engine().scenes().LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene 'Nowhere' is not in the scene index and has no file"));
}

}  // namespace
}  // namespace td::test
