/*
 * Checks how a component's mixer field is read from content and how it then acts on the engine's
 * audio mixer. Build wraps a JSON value in a one-entity scene and returns the component that
 * received it, and the tests read and set parameters through that reference. RecordingBackend
 * stands at the far end and notes the master level each time it is told of the mixer, which shows
 * whether a change got through.
 */
#include "platform/audio/AudioMixerRef.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/ContentError.h"
#include "platform/content/EntityBuilder.h"
#include "platform/content/Registry.h"
#include "support/EngineTest.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace td::test {
namespace {

class MixerHolder : public Component {
  public:
    AudioMixerRef mixer;
    static void Register(Registry& registry) {
        registry.Component<MixerHolder>("MixerHolder").Field("mixer", &MixerHolder::mixer);
    }
};

class RecordingBackend : public AudioBackend {
  public:
    void Play(AudioSource&, const AudioClip&, float) override {}
    void Stop(AudioSource&) override {}
    // Runs once when the backend is attached and again after a successful change, so masters holds
    // the starting level followed by each new one.
    void MixerChanged(const AudioMixer& mixer) override {
        float master = 0;
        mixer.GetFloat("master", master);
        masters.push_back(master);
    }
    std::vector<float> masters;
};

class AudioMixerRefTest : public EngineTest {
  protected:
    // Registers the type with the engine under test, since the scene text refers to MixerHolder by
    // name.
    AudioMixerRefTest() : EngineTest(&MixerHolder::Register) {}

    // The argument is spliced in as raw JSON, so a string has to bring its own quotes:
    // R"("Master")" gives a name, while "null" gives a JSON null. The world owns the returned
    // component.
    MixerHolder* Build(const std::string& mixerJson) {
        const std::string scene = R"({"entities": [{"name": "Holder", "components": [{"type": "MixerHolder",
            "fields": {"mixer": )" +
                                  mixerJson + "}}]}]}";
        EntityBuilder(engine()).BuildScene(Json::parse(scene), "content/Scenes/Test/Inline.json", 1);
        return world().FindByPath("Holder")->GetComponent<MixerHolder>();
    }
};

TEST_F(AudioMixerRefTest, MasterNamesTheEnginesMixerAndChangesReachTheBackend) {
    RecordingBackend backend;
    engine().audio().SetBackend(&backend);
    const MixerHolder* holder = Build(R"("Master")");
    ASSERT_TRUE(holder->mixer);

    EXPECT_TRUE(holder->mixer.SetFloat("master", -80));
    float decibels = 0;
    EXPECT_TRUE(holder->mixer.GetFloat("master", decibels));
    EXPECT_EQ(decibels, -80);
    EXPECT_EQ(engine().audio().mixer().parameters().at("master"), -80);
    EXPECT_THAT(backend.masters, ::testing::ElementsAre(0, -80)) << "attaching hands over the mixer";

    // A refused change must not notify the backend either, so masters stays at its two entries.
    EXPECT_FALSE(holder->mixer.SetFloat("voices", 0)) << "a parameter the mixer does not expose";
    EXPECT_FALSE(holder->mixer.GetFloat("voices", decibels));
    EXPECT_EQ(backend.masters.size(), 2u);
    // The backend is a local that dies before the fixture's engine does, so it is detached while
    // it still exists.
    engine().audio().SetBackend(nullptr);
}

TEST_F(AudioMixerRefTest, NullIsNoMixerThatReportsAndChangesNothing) {
    const MixerHolder* holder = Build("null");
    EXPECT_FALSE(holder->mixer);
    float decibels = 5;
    EXPECT_FALSE(holder->mixer.GetFloat("master", decibels));
    EXPECT_FALSE(holder->mixer.SetFloat("master", -80));
    EXPECT_EQ(engine().audio().mixer().parameters().at("master"), 0);
}

TEST_F(AudioMixerRefTest, AnotherNameIsAContentErrorNamingTheField) {
    try {
        Build(R"("Voices")");
        FAIL() << "expected a content error";
    } catch (const ContentError& error) {
        EXPECT_THAT(error.what(),
                    ::testing::HasSubstr("/entities/0/components/0/fields/mixer: expected "
                                         "\"Master\" (the audio mixer) or null, got \"Voices\""));
    }
}

}  // namespace
}  // namespace td::test
