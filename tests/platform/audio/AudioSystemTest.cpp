// The audio system and its backend: a backend attached after sources began playing (the window's
// device opens after the first scene is loaded) takes them up at once; so does one attached again.

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "support/EngineTest.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace td::test {
namespace {

class FakeBackend : public AudioBackend {
  public:
    struct Played {
        std::string clip;
        float fromSeconds;
    };
    void Play(AudioSource& source, const AudioClip& clip, float fromSeconds) override {
        // The channel is the index of the entry about to be added, so the first sound gets 0 and
        // the second 1.
        source.channel = static_cast<int>(played.size());
        played.push_back({clip.path, fromSeconds});
    }
    // Counts calls so that a test can prove that swapping backends stops nothing.
    void Stop(AudioSource& source) override {
        source.channel = -1;
        ++stops;
    }
    void MixerChanged(const AudioMixer& mixer) override {
        float music = 0;
        mixer.GetFloat("music", music);
        musicDecibels.push_back(music);
    }
    std::vector<Played> played;
    std::vector<float> musicDecibels;
    int stops = 0;
};

class AudioSystemTest : public EngineTest {
  protected:
    // The source is silent until the test calls Play. The entity takes the clip path as its name,
    // and the world owns the source behind the returned reference.
    AudioSource& AddSource(const char* clip, bool loop) {
        auto* source = world().CreateEntity(clip)->AddComponent<AudioSource>();
        source->clip.clip = engine().audio().LoadClip(clip);
        source->loop = loop;
        return *source;
    }
    std::vector<std::string> Clips(const FakeBackend& backend) const {
        std::vector<std::string> clips;
        for (const FakeBackend::Played& played : backend.played) clips.push_back(played.clip);
        return clips;
    }
};

// Five sources cover the possible states: a loop, a long sound still running, a short one that has
// ended, one stopped by hand and one never started. Only the first two may reach the backend.
TEST_F(AudioSystemTest, ABackendAttachedLateTakesUpEverySourceThatIsPlaying) {
    AudioSource& music = AddSource("Audio/music_loop", true);
    AudioSource& explosion = AddSource("Audio/explosion", false);  // 0.95 s
    AudioSource& click = AddSource("Audio/button_click", false);   // 0.05 s
    AudioSource& stopped = AddSource("Audio/laser_hum", true);
    AddSource("Audio/collector_beam", true);  // never played
    music.Play();
    explosion.Play();
    click.Play();
    stopped.Play();
    Frames(20);
    stopped.Stop();
    // Set while no backend is attached, so the value can reach the backend only through the
    // handover on attaching.
    engine().audio().SetMixerFloat("music", -80);

    FakeBackend backend;
    engine().audio().SetBackend(&backend);
    EXPECT_THAT(backend.musicDecibels, ::testing::ElementsAre(-80)) << "the mixer as it is";
    ASSERT_THAT(Clips(backend), ::testing::ElementsAre("Audio/music_loop", "Audio/explosion"));
    EXPECT_EQ(backend.played[0].fromSeconds, 0) << "a loop starts from its start";
    // The position is a sum of 20 frame steps, hence the tolerance; the explosion's 0.95 s have
    // not run out by then.
    EXPECT_NEAR(backend.played[1].fromSeconds, 20 * kFrame, 1e-4) << "a sound goes on where it is";
    EXPECT_EQ(music.playCount(), 1) << "taking a source up is not playing it again";
    engine().audio().SetBackend(nullptr);
}

TEST_F(AudioSystemTest, ABackendAttachedAgainTakesTheSourcesUpAgain) {
    AudioSource& music = AddSource("Audio/music_loop", true);
    FakeBackend first;
    engine().audio().SetBackend(&first);
    music.Play();
    ASSERT_THAT(Clips(first), ::testing::ElementsAre("Audio/music_loop"));
    // Emptied so that the check at the end catches any later Play sent to the detached backend.
    first.played.clear();
    // The first backend handed out channel 0, and the second will too. Writing 7 in between makes
    // the new assignment visible: a channel left alone would still read 7.
    music.channel = 7;  // the first device's channel, gone with it

    engine().audio().SetBackend(nullptr);
    PlaySeconds(30);  // the device is away for a while; the loop plays on without it
    EXPECT_TRUE(music.isPlaying());
    FakeBackend second;
    engine().audio().SetBackend(&second);
    ASSERT_THAT(Clips(second), ::testing::ElementsAre("Audio/music_loop"));
    EXPECT_EQ(second.played[0].fromSeconds, 0);
    EXPECT_EQ(music.channel, 0) << "on the new device's channel";
    // Neither detaching nor attaching may call Stop, since that would end sounds which are meant
    // to play on.
    EXPECT_EQ(first.stops + second.stops, 0);
    EXPECT_TRUE(first.played.empty());
    engine().audio().SetBackend(nullptr);
}

TEST_F(AudioSystemTest, AnInactiveSourceIsNotTakenUp) {
    AudioSource& hum = AddSource("Audio/laser_hum", true);
    hum.Play();
    // Deactivated after Play, so the source has been started and only its inactive entity keeps it
    // from the backend.
    hum.entity().SetActive(false);
    FakeBackend backend;
    engine().audio().SetBackend(&backend);
    EXPECT_TRUE(backend.played.empty());
    engine().audio().SetBackend(nullptr);
}

}  // namespace
}  // namespace td::test
