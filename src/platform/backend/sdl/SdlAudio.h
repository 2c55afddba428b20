#pragma once
// The audio backend on SDL2_mixer: each playing source has a mixer channel (looping ones loop
// until stopped), and the mixer's "master" and "music" parameters set the channel volumes of
// their groups. The mix is made in floating point and limited below full scale, so it never
// clips. Sounds asked for during a frame start at its end (Update), so a source that is
// played and gone within one frame (the music of a duplicate application manager) never sounds.
// Without an audio device Open fails, nothing is installed, and the game runs silently with the
// sources' own timing. A device that goes away while the game runs (headphones unplugged, the
// sound server restarted) is let go at once and looked for again every two seconds; when one
// opens, the sources still playing sound again on it.

#include "platform/audio/AudioSystem.h"
#include "platform/audio/PeakLimiter.h"
#include "platform/core/Object.h"

#include <SDL_events.h>
#include <SDL_mixer.h>

#include <memory>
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
    // The device was lost and is being looked for again.
    bool lost() const { return lost_; }

    // The device's removal, from the window's events: the sources go silent (still playing for
    // the game) and `audio` runs without a backend until a device opens again. True when the
    // event was about the device.
    bool Apply(const SDL_Event& event, AudioSystem& audio);
    // Once a frame with its real time: after a loss, tries to open a device every kRetrySeconds
    // and gives it back to `audio` once one opens.
    void FollowDevice(AudioSystem& audio, double realSeconds);
    static constexpr double kRetrySeconds = 2;

    void Play(AudioSource& source, const AudioClip& clip, float fromSeconds) override;
    void Stop(AudioSource& source) override;
    void MixerChanged(const AudioMixer& mixer) override;
    // Stops every sound and forgets the clips, keeping the device: the game's sounds are about to
    // be built afresh (a resumed session), and a clip's address may then name another.
    void ForgetSounds();
    // Once a frame: starts the sounds asked for, silences channels whose source has gone and
    // follows volume changes.
    void Update();

  private:
    // SDL audio and the mixer: "" when open, else what failed.
    std::string OpenDevice();
    bool OpenQuietly(bool sayWhy);
    // Lets go of the device and everything made for it (channels, sounds in its format).
    void Close();
    struct Channel {
        Ref<AudioSource> source;
        // The tail of a clip started part-way through; it borrows the clip's samples.
        Mix_Chunk* tail = nullptr;
    };
    struct Request {
        Ref<AudioSource> source;
        const AudioClip* clip = nullptr;
        float fromSeconds = 0;
    };
    // SDL_mixer's post-mix hook: the limiter over the finished float mix.
    static void LimitMix(void* limiter, Uint8* stream, int bytes);
    Mix_Chunk* ChunkOf(const AudioClip& clip);
    int VolumeOf(const AudioSource& source) const;
    void Start(const Request& request);
    void DropRequest(const AudioSource& source);
    static void ReleaseChannel(Channel& channel);
    // Frees the channels that finished or whose source has gone.
    void ReclaimChannels();
    void FollowVolumes();
    // The samples of `chunk` from `seconds` on, or null when nothing of it is left.
    Mix_Chunk* TailOf(const Mix_Chunk& chunk, float seconds) const;

    bool open_ = false;
    bool lost_ = false;
    double sinceRetry_ = 0;
    bool audioStarted_ = false;  // SDL's audio subsystem, kept up after a failed open (see ~SdlAudio)
    int frequency_ = 0;
    int bytesPerFrame_ = 0;
    AudioMixer mixer_;
    std::unique_ptr<PeakLimiter> limiter_;
    std::unordered_map<const AudioClip*, Mix_Chunk*> chunks_;
    std::vector<Channel> channels_;
    std::vector<Request> requests_;
};

}  // namespace td::sdl
