// The SDL2_mixer backend on SDL's silent "dummy" audio device: sources on channels (from the end
// of the frame they were played in), looping, stopping, the mixer's decibel parameters as
// channel volumes, and a device that goes away and comes back.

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

// Plays sources through the SDL2_mixer backend and reads the result back from SDL2_mixer itself,
// by channel number, volume and chunk. The engine's audio system holds a pointer to the fixture's
// backend from set-up to tear-down. Playing a source only marks it; the backend's Update at the
// end of a frame gives it a channel, so the tests call Update before they look at one. A source
// with no channel has -1 there.
class SdlAudioTest : public EngineTest {
  protected:
    static double AudioSystemRetry() { return sdl::SdlAudio::kRetrySeconds; }
    void SetUp() override {
        EngineTest::SetUp();
        // SDL reads this variable when its audio starts, so it has to be set before the backend
        // opens the device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(audio_.Open()) << SDL_GetError();
        engine().audio().SetBackend(&audio_);
        audio_.MixerChanged(engine().audio().mixer());
    }
    void TearDown() override {
        // The backend is a member of this fixture, so the engine has to let go of it while it
        // still exists.
        engine().audio().SetBackend(nullptr);
        EngineTest::TearDown();
    }

    AudioSource& AddSource(const char* clip, const char* group, bool loop) {
        auto* source = world().CreateEntity("Source")->AddComponent<AudioSource>();
        // The clip, group and loop flag are all in place before the source is handed out, so a
        // test can play it at once.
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
    // Channel -1 asks SDL2_mixer for the number of all channels playing.
    EXPECT_EQ(Mix_Playing(-1), 0) << "a sound starts at the end of the frame";
    audio_.Update();
    ASSERT_GE(hum.channel, 0);
    const int channel = hum.channel;
    EXPECT_TRUE(Mix_Playing(channel));
    // A volume of -1 only reads the channel's volume and leaves it as it is.
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
    hum.Play();
    audio_.Update();
    EXPECT_EQ(Mix_Playing(-1), 1) << "playing again restarts, on one channel";
    ASSERT_GE(hum.channel, 0);
    hum.Stop();
    // Stopping takes effect at once, with no Update in between, unlike playing.
    EXPECT_EQ(hum.channel, -1);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SdlAudioTest, TheMixerParametersSetTheVolumesOfTheirGroups) {
    AudioSource& music = AddSource("Audio/laser_hum", "music", true);
    AudioSource& effect = AddSource("Audio/collector_beam", "sfx", true);
    // Half volume on the source itself shows that it is multiplied with the mixer's gain.
    effect.volume = 0.5f;
    music.Play();
    effect.Play();
    audio_.Update();
    struct Case {
        float master, musicDb;
        int musicVolume, effectVolume;
    };
    // Decibels become a factor of 10^(dB/20). At -6.0206 dB that is 0.5, so of the maximum of 128
    // the music keeps 64 and the effect, already halved by its own volume, 32. At -80 dB the
    // factor is 0.0001, which gives 0.0128 and so volume 0. The master applies to both groups, the
    // music parameter only to the first.
    const Case cases[] = {{0, 0, MIX_MAX_VOLUME, MIX_MAX_VOLUME / 2},
                          {0, -80, 0, MIX_MAX_VOLUME / 2},
                          {-80, 0, 0, 0},
                          {-6.0206f, 0, MIX_MAX_VOLUME / 2, MIX_MAX_VOLUME / 4}};
    for (const Case& c : cases) {
        engine().audio().SetMixerFloat("master", c.master);
        engine().audio().SetMixerFloat("music", c.musicDb);
        // No Update runs after the parameters are set: channels already playing must follow the
        // mixer straight away.
        EXPECT_EQ(Mix_Volume(music.channel, -1), c.musicVolume) << c.master << " " << c.musicDb;
        EXPECT_EQ(Mix_Volume(effect.channel, -1), c.effectVolume) << c.master << " " << c.musicDb;
    }
}

TEST_F(SdlAudioTest, ADestroyedSourceFallsSilent) {
    AudioSource& hum = AddSource("Audio/laser_hum", "sfx", true);
    hum.Play();
    audio_.Update();
    // The number is copied because the source may not be read once it is destroyed.
    const int channel = hum.channel;
    ASSERT_GE(channel, 0);
    world().Destroy(&hum.entity());
    Frames(1);
    audio_.Update();
    EXPECT_FALSE(Mix_Playing(channel));
}

TEST_F(SdlAudioTest, ASourcePlayedAndGoneWithinAFrameNeverSounds) {
    AudioSource& stopped = AddSource("Audio/laser_hum", "sfx", true);
    AudioSource& destroyed = AddSource("Audio/music_loop", "music", true);
    stopped.Play();
    destroyed.Play();
    // One source is stopped and the other destroyed before the first Update, so neither may ever
    // reach a channel.
    stopped.Stop();
    world().Destroy(&destroyed.entity());
    Frames(1);
    audio_.Update();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SdlAudioTest, AttachingTheBackendSoundsTheSourcesAlreadyPlaying) {
    // With no backend attached the sources still count as playing and their time runs on.
    engine().audio().SetBackend(nullptr);
    AudioSource& music = AddSource("Audio/music_loop", "music", true);
    AudioSource& explosion = AddSource("Audio/explosion", "sfx", false);
    AudioSource& click = AddSource("Audio/button_click", "sfx", false);
    music.Play();
    explosion.Play();
    click.Play();
    PlaySeconds(0.5);  // the click (0.05 s) is over; 0.45 s of the explosion (0.95 s) are left
    engine().audio().SetMixerFloat("music", -6.0206f);
    engine().audio().SetBackend(&audio_);
    // Attaching gives no sound yet; this Update puts the sources still playing on channels.
    audio_.Update();
    ASSERT_GE(music.channel, 0);
    ASSERT_GE(explosion.channel, 0);
    EXPECT_EQ(click.channel, -1);
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_EQ(Mix_Volume(music.channel, -1), MIX_MAX_VOLUME / 2) << "the mixer came along";
    // The chunk on the channel holds just the rest of the clip, so its length tells where the
    // sound was taken up.
    const Mix_Chunk* tail = Mix_GetChunk(explosion.channel);
    ASSERT_NE(tail, nullptr);
    int frequency = 0;
    Uint16 format = 0;
    int outputs = 0;
    Mix_QuerySpec(&frequency, &format, &outputs);
    // The chunk's length is in bytes, so it is divided by the bytes of one second. At 44100 Hz
    // with two channels of 16 bits that is 176400, and the 0.45 seconds left would be 79380 bytes.
    const double secondsLeft =
        static_cast<double>(tail->alen) / (frequency * outputs * (SDL_AUDIO_BITSIZE(format) / 8));
    EXPECT_NEAR(secondsLeft, 0.95 - 0.5, 2 * kFrame) << "the explosion goes on where it is by now";
    // This bound is in bytes as well: at four bytes for each sample frame it stands for 4.25
    // seconds.
    EXPECT_GT(Mix_GetChunk(music.channel)->alen, static_cast<Uint32>(frequency * 17))
        << "the looping music starts over, whole";
}

// The removal event SDL sends when the device is unplugged or its sound server goes away (the
// drivers here cannot unplug anything, so the event is made by hand); while no device can be
// opened (an audio driver that is not there) the game stays silent and keeps looking.
TEST_F(SdlAudioTest, ALostDeviceIsOpenedAgainWhenOneIsBackAndTheMusicGoesOn) {
    AudioSource& music = AddSource("Audio/music_loop", "music", true);
    music.Play();
    audio_.Update();
    ASSERT_GE(music.channel, 0);

    SDL_Event removed{};
    removed.type = SDL_AUDIODEVICEREMOVED;
    // Zero marks a playback device, the kind the backend plays on.
    removed.adevice.iscapture = 0;
    EXPECT_TRUE(audio_.Apply(removed, engine().audio()));
    EXPECT_FALSE(audio_.isOpen());
    EXPECT_TRUE(audio_.lost());
    EXPECT_EQ(music.channel, -1);
    EXPECT_TRUE(music.isPlaying()) << "for the game the music goes on";

    // Opening must fail from here on, as SDL finds no driver of this name.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The two waits add up to one full retry interval, so a try falls due and fails.
    audio_.FollowDevice(engine().audio(), AudioSystemRetry() - 0.5);
    audio_.FollowDevice(engine().audio(), 0.5);
    EXPECT_FALSE(audio_.isOpen()) << "no device yet";
    EXPECT_TRUE(audio_.lost());

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The failed try starts the interval anew: half of it is too early, and the second half below
    // completes it.
    audio_.FollowDevice(engine().audio(), AudioSystemRetry() / 2);
    EXPECT_FALSE(audio_.isOpen()) << "not before the next try";
    audio_.FollowDevice(engine().audio(), AudioSystemRetry() / 2);
    ASSERT_TRUE(audio_.isOpen());
    EXPECT_FALSE(audio_.lost());
    audio_.Update();
    ASSERT_GE(music.channel, 0) << "the music sounds again";
    EXPECT_TRUE(Mix_Playing(music.channel));

    SDL_Event capture = removed;
    capture.adevice.iscapture = 1;
    audio_.Apply(capture, engine().audio());
    EXPECT_TRUE(audio_.isOpen()) << "a microphone going away is none of ours";
}

}  // namespace
}  // namespace td::test
