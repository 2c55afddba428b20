#include "platform/backend/sdl/SdlAudio.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Debug.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace td::sdl {
namespace {

// The sound libraries under SDL (ALSA, PulseAudio, PipeWire) print their own diagnostics on
// stderr while they look for a device, lines that mean nothing to a player on a machine without
// a sound card. Opening the device is quiet: whatever failed reaches the log through SDL's error.
class QuietStderr {
  public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && nothing >= 0) dup2(nothing, STDERR_FILENO);
        if (nothing >= 0) close(nothing);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace

SdlAudio::~SdlAudio() {
    if (open_) {
        Mix_HaltChannel(-1);
        for (auto& [clip, chunk] : chunks_) {
            if (chunk) Mix_FreeChunk(chunk);
        }
        Mix_CloseAudio();
        Mix_Quit();
    }
    // Even after a failed open SDL's audio is stopped only here: stopping it waits for its ALSA
    // device watcher to wake up, up to a tenth of a second the first frame does not wait for.
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open() {
    std::string problem;
    {
        const QuietStderr quiet;
        problem = OpenDevice();
    }
    if (!problem.empty()) {
        Debug::LogWarning(fmt::format("{}; the game runs silently", problem));
        return false;
    }
    Mix_AllocateChannels(kChannels);
    channels_.assign(kChannels, {});
    open_ = true;
    return true;
}

std::string SdlAudio::OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fmt::format("No audio ({})", SDL_GetError());
    audioStarted_ = true;
    constexpr int kFrequency = 44100;
    constexpr int kStereo = 2;
    constexpr int kBufferFrames = 1024;
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kStereo, kBufferFrames) != 0)
        return fmt::format("No audio device ({})", Mix_GetError());
    return "";
}

Mix_Chunk* SdlAudio::ChunkOf(const AudioClip& clip) {
    const auto found = chunks_.find(&clip);
    if (found != chunks_.end()) return found->second;
    Mix_Chunk* chunk = Mix_LoadWAV(clip.file.string().c_str());
    if (!chunk)
        Debug::LogError(fmt::format("Cannot load the sound '{}': {}", clip.file.string(), Mix_GetError()));
    chunks_.emplace(&clip, chunk);
    return chunk;
}

int SdlAudio::VolumeOf(const AudioSource& source) const {
    const float gain = Mathf::Clamp01(source.volume) * mixer_.GroupGain(source.outputGroup);
    return static_cast<int>(std::lround(gain * MIX_MAX_VOLUME));
}

void SdlAudio::Play(AudioSource& source, const AudioClip& clip) {
    if (!open_) return;
    Stop(source);
    Mix_Chunk* chunk = ChunkOf(clip);
    if (!chunk) return;
    const int channel = Mix_PlayChannel(-1, chunk, source.loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return;  // every channel is busy: this sound is dropped
    Mix_Volume(channel, VolumeOf(source));
    channels_[static_cast<size_t>(channel)].source = &source;
    source.channel = channel;
}

void SdlAudio::Stop(AudioSource& source) {
    const int channel = source.channel;
    source.channel = -1;
    if (!open_ || channel < 0 || channel >= kChannels) return;
    Channel& slot = channels_[static_cast<size_t>(channel)];
    if (slot.source.Get() != &source) return;
    Mix_HaltChannel(channel);
    slot.source.Reset();
}

void SdlAudio::MixerChanged(const AudioMixer& mixer) {
    for (const auto& [name, decibels] : mixer.parameters()) mixer_.SetFloat(name, decibels);
    Update();
}

void SdlAudio::Update() {
    if (!open_) return;
    for (size_t i = 0; i < channels_.size(); ++i) {
        const int channel = static_cast<int>(i);
        AudioSource* source = channels_[i].source.Get();
        if (!source || source->channel != channel) {
            if (Mix_Playing(channel)) Mix_HaltChannel(channel);
            channels_[i].source.Reset();
            continue;
        }
        if (!Mix_Playing(channel)) {
            source->channel = -1;
            channels_[i].source.Reset();
            continue;
        }
        Mix_Volume(channel, VolumeOf(*source));
    }
}

}  // namespace td::sdl
