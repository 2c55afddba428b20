// The dump file is written straight from the entities, without building its tree first: its text
// must be byte for byte the tree's, with the dump's settings, whatever the names, tags and fields
// hold and whatever shape the world has.

#include "platform/harness/StateDump.h"

#include "platform/core/Registry.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace td::test {
namespace {

struct Place {
    Vector2 at;
    std::string label;
};

class Sign : public Component {
  public:
    std::string text;
    std::vector<std::string> lines;
    std::vector<float> weights;
    Place place;
    Ref<Entity> target;
    int LineCount() const { return static_cast<int>(lines.size()); }
    std::string Shouted() const { return text + "!"; }

    // Fields out of the order of their names, a read-only property, and a name given twice (the
    // dump shows the last).
    static void Register(Registry& registry) {
        registry.Record<Place>("Place").Field("at", &Place::at).Field("label", &Place::label);
        registry.Component<Sign>("Sign")
            .Field("text", &Sign::text)
            .Field("lines", &Sign::lines)
            .Field("weights", &Sign::weights)
            .Field("place", &Sign::place)
            .Field("target", &Sign::target)
            .Property("lineCount", &Sign::LineCount)
            .Property("text", &Sign::Shouted);
    }
};

class StateDumpTest : public EngineTest {
  protected:
    StateDumpTest() : EngineTest(&Sign::Register) {}

    std::string TreeText() {
        return DumpState(engine()).dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n';
    }

    std::string FileText() {
        const std::string file = ::testing::TempDir() + "state-dump-test.json";
        EXPECT_TRUE(WriteStateDump(engine(), file));
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(StateDumpTest, AnEmptyWorldIsWrittenAsItsTree) {
    world().DestroyAll();
    Frames(1);
    EXPECT_EQ(DumpStateText(engine()), TreeText());
}

TEST_F(StateDumpTest, TextsOfEveryKindAndEveryShapeOfEntityAreWrittenAsTheTreeWritesThem) {
    // Quotes, backslashes, control characters, DEL, accented letters, invalid UTF-8 (replaced),
    // empty texts: in names, tags and fields.
    const std::vector<std::string> texts = {
        "plain",    "",        "say \"hi\"", "back\\slash",  "line\nbreak", "tab\t",
        "bell\x07", "del\x7f", "Ñandú 🐦",    "bad \xff\xfe", "cut \xc3"};
    Entity* root = world().CreateEntity("Root");
    world().CreateEntity("Bare");  // no components at all beyond what every entity has
    for (size_t i = 0; i < texts.size(); ++i) {
        Entity* entity = world().CreateEntity(texts[i], root);
        entity->SetTag(texts[(i + 1) % texts.size()]);
        entity->SetLocalPosition({0.1f * static_cast<float>(i), -1e-7f, 123456.78f});
        if (i % 2) entity->SetActive(false);
        auto* sign = entity->AddComponent<Sign>();
        sign->text = texts[i];
        sign->lines = {texts[(i + 2) % texts.size()], texts[(i + 3) % texts.size()]};
        if (i % 3) sign->weights = {0.5f, 1.0f / 3.0f, 1e20f};
        sign->place = {{1.5f, -2.0f}, texts[(i + 4) % texts.size()]};
        sign->target = root;
        if (i % 4 == 1) sign->SetEnabled(false);
    }
    Entity* doomed = world().CreateEntity("Doomed");
    Frames(3);
    world().Destroy(doomed);  // asked to go, still listed until the frame ends: the dump leaves it out

    const std::string tree = TreeText();
    EXPECT_EQ(DumpStateText(engine()), tree);
    EXPECT_EQ(FileText(), tree);
    EXPECT_NE(tree.find("\\\"hi\\\""), std::string::npos);
    EXPECT_NE(tree.find("\xef\xbf\xbd"), std::string::npos) << "invalid UTF-8 is replaced";
    EXPECT_EQ(tree.find("Doomed"), std::string::npos);
    EXPECT_NE(tree.find("\"text\": \"plain!\""), std::string::npos) << "the last of a repeated name";
}

TEST_F(StateDumpTest, AFileThatCannotBeWrittenIsAFailure) {
    EXPECT_FALSE(WriteStateDump(engine(), ::testing::TempDir() + "no-such-folder/dump.json"));
}

}  // namespace
}  // namespace td::test
