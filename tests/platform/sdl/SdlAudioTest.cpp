// The SDL2_mixer backend on SDL's silent "dummy" audio device: sources on channels, looping,
// stopping, and the mixer's decibel parameters as channel volumes.

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/core/Entity.h"
#include "platform/core/World.h"
#include "support/EngineTest.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>

namespace td::test {
namespace {

class SdlAudioTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(audio_.Open()) << SDL_GetError();
        engine().audio().SetBackend(&audio_);
        audio_.MixerChanged(engine().audio().mixer());
    }
    void TearDown() override {
        engine().audio().SetBackend(nullptr);
        EngineTest::TearDown();
    }

    AudioSource& AddSource(const char* clip, const char* group, bool loop) {
        auto* source = world().CreateEntity("Source")->AddComponent<AudioSource>();
        source->clip.clip = engine().audio().LoadClip(clip);
        source->outputGroup = group;
        source->loop = loop;
        return *source;
    }

    sdl::SdlAudio audio_;
};

TEST_F(SdlAudioTest, ASourcePlaysOnAChannelUntilStopped) {
    AudioSource& hum = AddSource("Audio/laser_hum", "sfx", true);
    hum.Play();
    ASSERT_GE(hum.channel, 0);
    const int channel = hum.channel;
    EXPECT_TRUE(Mix_Playing(channel));
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
    hum.Play();
    EXPECT_EQ(Mix_Playing(-1), 1) << "playing again restarts, on one channel";
    hum.Stop();
    EXPECT_EQ(hum.channel, -1);
    EXPECT_FALSE(Mix_Playing(channel));
}

TEST_F(SdlAudioTest, TheMixerParametersSetTheVolumesOfTheirGroups) {
    AudioSource& music = AddSource("Audio/laser_hum", "music", true);
    AudioSource& effect = AddSource("Audio/collector_beam", "sfx", true);
    effect.volume = 0.5f;
    music.Play();
    effect.Play();
    struct Case {
        float master, musicDb;
        int musicVolume, effectVolume;
    };
    const Case cases[] = {{0, 0, MIX_MAX_VOLUME, MIX_MAX_VOLUME / 2},
                          {0, -80, 0, MIX_MAX_VOLUME / 2},
                          {-80, 0, 0, 0},
                          {-6.0206f, 0, MIX_MAX_VOLUME / 2, MIX_MAX_VOLUME / 4}};
    for (const Case& c : cases) {
        engine().audio().SetMixerFloat("master", c.master);
        engine().audio().SetMixerFloat("music", c.musicDb);
        EXPECT_EQ(Mix_Volume(music.channel, -1), c.musicVolume) << c.master << " " << c.musicDb;
        EXPECT_EQ(Mix_Volume(effect.channel, -1), c.effectVolume) << c.master << " " << c.musicDb;
    }
}

TEST_F(SdlAudioTest, ADestroyedSourceFallsSilent) {
    AudioSource& hum = AddSource("Audio/laser_hum", "sfx", true);
    hum.Play();
    const int channel = hum.channel;
    world().Destroy(&hum.entity());
    Frames(1);
    audio_.Update();
    EXPECT_FALSE(Mix_Playing(channel));
}

}  // namespace
}  // namespace td::test
