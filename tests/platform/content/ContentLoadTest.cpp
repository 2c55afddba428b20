/*
 * Loads scenes, templates and assets through the engine and checks both what gets built and how
 * bad content is refused. Tests either load files by their resource path or pass inline JSON to
 * BuildError, which turns a ContentError into its message. Probe components write their creation
 * steps to the shared Journal, so the order of Awake and OnEnable can be compared as one list.
 * Failures show up in two ways: EntityBuilder throws, while LoadSceneNow returns false and logs
 * the message.
 */
#include "platform/content/EntityBuilder.h"
#include "platform/content/Resources.h"
#include "platform/core/ContentError.h"
#include "platform/engine/SceneManager.h"
#include "support/EngineTest.h"
#include "support/Probe.h"

#include <gmock/gmock.h>

namespace td::test {
namespace {

using ::testing::HasSubstr;

class ContentLoadTest : public EngineTest {
  protected:
    // The probe type has to be registered with the engine, or every scene naming it would fail
    // with an unknown component type.
    ContentLoadTest() : EngineTest(&Probe::Register) {}
    void SetUp() override {
        EngineTest::SetUp();
        // The journal outlives a single test, so entries left by earlier ones are dropped once the
        // base set-up has finished.
        Journal().clear();
    }

    // Builds a scene from JSON text and returns the error message ("" when it loaded).
    std::string BuildError(const std::string& text) {
        // Only ContentError becomes a message; any other exception escapes and fails the test.
        try {
            EntityBuilder(engine().world())
                .BuildScene(Json::parse(text), "content/Scenes/Test/Inline.json", 1);
        } catch (const ContentError& error) {
            return error.what();
        }
        return "";
    }
};

TEST_F(ContentLoadTest, SceneFieldsReferencesAndTemplatesAreRead) {
    ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/Test/Content"));
    Entity* holder = world().FindByPath("Holder");
    ASSERT_NE(holder, nullptr);
    const Probe* probe = holder->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->label, "holder");
    EXPECT_EQ(probe->value, 0) << "a field the content leaves out keeps its default";
    // Content names another entity by path, and the reader turns that into a reference to the very
    // entity, which is why pointers are compared.
    EXPECT_EQ(probe->other.Get(), world().FindByPath("Target/Child"));

    Entity* instance = world().FindByPath("Instance");
    ASSERT_NE(instance, nullptr) << "a template instance takes the name the scene gives it";
    EXPECT_EQ(instance->localPosition(), Vector3(4, 5, 0));
    // The label comes from the scene's override and not from the template, while the reference
    // checked next comes through from the template.
    const Probe* inner = instance->Find("Part")->GetComponent<Probe>();
    EXPECT_EQ(inner->label, "overridden");
    EXPECT_EQ(inner->other.Get(), instance) << "references inside a template point into the instance";
    EXPECT_EQ(engine().scenes().activeScene().name, "Content");
}

TEST_F(ContentLoadTest, CreationStepsRunAfterTheWholeTreeIsRead) {
    ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/Test/Content"));
    // Every creation step comes after every field was read, parent first, inactive ones skipped.
    EXPECT_THAT(Journal(),
                ::testing::ElementsAre("holder.Awake", "holder.OnEnable", "child.Awake", "child.OnEnable",
                                       "overridden.Awake", "overridden.OnEnable"));
}

TEST_F(ContentLoadTest, BadContentNamesTheFileThePathAndTheProblem) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Each message is matched as a substring, so the first case alone spells out the file name and
    // the others begin at the JSON path. The path counts from zero: /entities/0/components/0 is
    // the first component of the first entity. Unknown keys are errors, so a misspelt "positon" is
    // reported and not silently ignored. Among the numbers, 18446744073709551615 is the largest
    // unsigned 64-bit value, and 1e39 lies above the float maximum of about 3.4e38.
    const Case cases[] = {
        {R"({"entities": [{"components": [{"type": "Nope"}]}]})",
         "content/Scenes/Test/Inline.json: /entities/0/components/0/type: no component type named 'Nope'"},
        {R"({"entities": [{"components": [{"type": "Probe", "fields": {"value": "x"}}]}]})",
         "/entities/0/components/0/fields/value: expected an integer, got a string"},
        {R"({"entities": [{"components": [{"type": "Probe", "fields": {"colour": 1}}]}]})",
         "/entities/0/components/0/fields/colour: Probe has no field 'colour'"},
        {R"({"entities": [{"components": [{"type": "Probe", "fields": {"other": "Missing"}}]}]})",
         "/entities/0/components/0/fields/other: no entity at path \"Missing\" in this file"},
        {R"({"entities": [{"template": "Prefabs/Test/Missing"}]})",
         "/entities/0/template: no template at \"Prefabs/Test/Missing\""},
        {R"({"entities": [{"name": "A", "layer": "Nowhere"}]})",
         "/entities/0/layer: no layer named \"Nowhere\""},
        {R"({"entities": [{"name": "A", "positon": [1, 2]}]})", "/entities/0/positon: unknown entity key"},
        {R"({"entities": [{"name": "A", "position": [1]}]})",
         "/entities/0/position: expected an array of 2 to 3"},
        {R"({"things": []})", "/things: unknown entity key"},
        // Numbers that JSON holds but the fields cannot: refused, never converted out of range.
        {R"({"entities": [{"components": [{"type": "Probe", "fields": {"value": 1e300}}]}]})",
         "/entities/0/components/0/fields/value: expected an integer, got 1e+300"},
        {R"({"entities": [{"components": [{"type": "Probe", "fields": {"value": 18446744073709551615}}]}]})",
         "/entities/0/components/0/fields/value: integer 18446744073709551615 out of range"},
        {R"({"entities": [{"name": "A", "position": [1e39, 0]}]})",
         "/entities/0/position: element 0 is out of range"},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(BuildError(c.json), HasSubstr(c.expected)) << c.json;
        // Checked after each case, because some fail once an entity has already been begun, and a
        // leftover would otherwise be blamed on a later case.
        EXPECT_EQ(world().EntityCount(), 0u) << "a failed load leaves nothing behind: " << c.json;
    }
    EXPECT_EQ(world().EntityCount(), 0u) << "a failed load leaves nothing behind";
}

TEST_F(ContentLoadTest, SyntaxErrorsGiveLineAndColumn) {
    LogCapture log;
    EXPECT_FALSE(engine().scenes().LoadSceneNow("Scenes/Test/Broken"));
    ASSERT_FALSE(log.Lines().empty());
    // The text never became a JSON tree, so the path is just the root "/" and the line number says
    // where to look.
    EXPECT_THAT(log.Lines().back().text,
                HasSubstr("content/Scenes/Test/Broken.json: /: JSON syntax error at line 3"));
}

TEST_F(ContentLoadTest, AFailedSceneLoadKeepsTheCurrentScene) {
    ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/Test/Content"));
    // One file is malformed and the other does not exist. Both must be found out before the
    // current scene is taken down, or the holder would be gone.
    EXPECT_FALSE(engine().scenes().LoadSceneNow("Scenes/Test/Broken"));
    EXPECT_FALSE(engine().scenes().LoadSceneNow("Scenes/Test/NoSuchScene"));
    EXPECT_EQ(engine().scenes().activeScene().name, "Content");
    EXPECT_NE(world().FindByPath("Holder"), nullptr);
}

TEST_F(ContentLoadTest, InstantiatePlacesTheTemplateAndRunsItsCreationSteps) {
    const EntityTemplate* part = engine().resources().LoadTemplate("Prefabs/Test/Part");
    ASSERT_NE(part, nullptr);
    Entity* parent = world().CreateEntity("Parent");
    parent->SetPosition({10, 0, 0});
    // Position and angle are given in world space even with a parent: under a parent at x = 10, a
    // world x of 1 means a local x of -9. Reading them as local would put the part at x = 11.
    Entity* made = EntityBuilder(engine().world()).Instantiate(*part, {1, 2, 0}, 45, parent);
    EXPECT_EQ(made->parent(), parent);
    EXPECT_NEAR(made->position().x, 1, 1e-5);
    EXPECT_NEAR(made->rotation(), 45, 1e-4);
    // The parent carries no probe, so the journal holds the template's steps alone, complete by
    // the time Instantiate returns.
    EXPECT_THAT(Journal(), ::testing::ElementsAre("part.Awake", "part.OnEnable"));
}

TEST_F(ContentLoadTest, MissingDataAssetIsNoneWithAWarning) {
    LogCapture log;
    // A missing asset is milder than a missing template reference in a scene: the caller gets null
    // and has to check for it.
    EXPECT_EQ(engine().resources().LoadAsset("LevelData/Nope"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No data asset at 'LevelData/Nope'"));
}

TEST_F(ContentLoadTest, ResourcePathsCannotLeaveTheContentRoot) {
    EXPECT_FALSE(engine().resources().Find("../CMakeLists", {".txt"}));
    EXPECT_FALSE(engine().resources().Find("/etc/passwd", {""}));
    // The counterpart to the two refusals: an ordinary path inside the root is still found.
    EXPECT_TRUE(engine().resources().Find("Scenes/Test/Content", {".json"}));
}

}  // namespace
}  // namespace td::test
