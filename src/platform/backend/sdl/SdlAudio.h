#pragma once
// The audio backend on SDL2_mixer: each playing source has a mixer channel (looping ones loop
// until stopped), and the mixer's "master" and "music" parameters set the channel volumes of
// their groups. Without an audio device Open fails, nothing is installed, and the game runs
// silently with the sources' own timing.

#include "platform/audio/AudioSystem.h"
#include "platform/core/Object.h"

#include <SDL_mixer.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace td::sdl {

class SdlAudio : public AudioBackend {
  public:
    static constexpr int kChannels = 32;

    SdlAudio() = default;
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the audio device; false (with the reason in the log) when there is none. The sound
    // libraries' own chatter on stderr while they look for a device is not shown.
    bool Open();
    bool isOpen() const { return open_; }

    void Play(AudioSource& source, const AudioClip& clip) override;
    void Stop(AudioSource& source) override;
    void MixerChanged(const AudioMixer& mixer) override;
    // Once a frame: silences channels whose source has gone and follows volume changes.
    void Update();

  private:
    // SDL audio and the mixer: "" when open, else what failed.
    std::string OpenDevice();
    struct Channel {
        Ref<AudioSource> source;
    };
    Mix_Chunk* ChunkOf(const AudioClip& clip);
    int VolumeOf(const AudioSource& source) const;

    bool open_ = false;
    bool audioStarted_ = false;  // SDL's audio subsystem, kept up after a failed open (see ~SdlAudio)
    AudioMixer mixer_;
    std::unordered_map<const AudioClip*, Mix_Chunk*> chunks_;
    std::vector<Channel> channels_;
};

}  // namespace td::sdl
