#include "platform/backend/sdl/SdlAudio.h"
#include "platform/backend/sdl/SdlLibrary.h"

#include "platform/backend/sdl/SdlMixer.h"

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

// SDL2_mixer once the device is open (every call below is made with the device open).
const MixerLibrary* mix = nullptr;

}  // namespace

SdlAudio::~SdlAudio() {
    Close();
    // Even after a failed open SDL's audio is stopped only here: stopping it waits for its ALSA
    // device watcher to wake up, up to a tenth of a second the first frame does not wait for.
    if (audioStarted_) sdl::Library().SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Close() {
    if (!open_) return;
    mix->SetPostMix(nullptr, nullptr);
    ForgetSounds();
    mix->CloseAudio();
    mix->Quit();
    limiter_.reset();
    open_ = false;
}

void SdlAudio::ForgetSounds() {
    if (!open_) return;
    mix->HaltChannel(-1);
    for (Channel& channel : channels_) ReleaseChannel(channel);
    for (auto& [clip, chunk] : chunks_) {
        if (chunk) mix->FreeChunk(chunk);
    }
    chunks_.clear();
    requests_.clear();
}

bool SdlAudio::Apply(const SDL_Event& event, AudioSystem& audio) {
    if (event.type != SDL_AUDIODEVICEREMOVED) return false;
    // The only output device open is the mixer's; a capture device is none of ours.
    if (event.adevice.iscapture || !open_) return true;
    audio.SetBackend(nullptr);
    for (const Channel& channel : channels_) {
        if (AudioSource* source = channel.source.Get()) source->channel = -1;
    }
    Close();
    // Opened again from scratch, so that the devices there are now are the ones looked at.
    sdl::Library().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted_ = false;
    lost_ = true;
    sinceRetry_ = 0;
    Debug::LogWarning(
        fmt::format("The audio device is gone; the game looks for one every {} seconds", kRetrySeconds));
    return true;
}

void SdlAudio::FollowDevice(AudioSystem& audio, double realSeconds) {
    if (!lost_) return;
    sinceRetry_ += realSeconds;
    if (sinceRetry_ + 1e-9 < kRetrySeconds) return;
    sinceRetry_ = 0;
    if (!OpenQuietly(false)) return;
    lost_ = false;
    Debug::Log("An audio device is back; the sounds that are still playing go on");
    audio.SetBackend(this);
}

bool SdlAudio::Open() {
    return OpenQuietly(true);
}

bool SdlAudio::OpenQuietly(bool sayWhy) {
    std::string problem;
    {
        const QuietStderr quiet;
        problem = OpenDevice();
    }
    if (!problem.empty()) {
        if (sayWhy) Debug::LogWarning(fmt::format("{}; the game runs silently", problem));
        return false;
    }
    Uint16 format = 0;
    int outputs = 0;
    mix->QuerySpec(&frequency_, &format, &outputs);
    bytesPerFrame_ = SDL_AUDIO_BITSIZE(format) / 8 * outputs;
    Debug::Log(fmt::format(
        "Audio {} Hz, {} channels, {}-bit{} ({} driver)", frequency_, outputs, SDL_AUDIO_BITSIZE(format),
        SDL_AUDIO_ISFLOAT(format) ? " float" : "",
        sdl::Library().SDL_GetCurrentAudioDriver() ? sdl::Library().SDL_GetCurrentAudioDriver() : "no"));
    if (SDL_AUDIO_ISFLOAT(format)) {
        limiter_ = std::make_unique<PeakLimiter>(frequency_, outputs);
        mix->SetPostMix(&SdlAudio::LimitMix, limiter_.get());
    }
    mix->AllocateChannels(kChannels);
    channels_.assign(kChannels, {});
    requests_.reserve(2 * kChannels);
    open_ = true;
    return true;
}

std::string SdlAudio::OpenDevice() {
    std::string error;
    mix = LoadMixer(error);
    if (!mix) return error;
    if (!audioStarted_) {
        if (sdl::Library().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return fmt::format("No audio ({})", sdl::Library().SDL_GetError());
        audioStarted_ = true;
    }
    constexpr int kFrequency = 44100;
    constexpr int kStereo = 2;
    constexpr int kBufferFrames = 1024;
    // Mixed in floating point, which does not clip however many sounds add up; the limiter then
    // brings the sum below full scale before SDL hands it to the device in its own format.
    if (mix->OpenAudioDevice(kFrequency, AUDIO_F32SYS, kStereo, kBufferFrames, nullptr,
                             SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0)
        return fmt::format("No audio device ({})", sdl::Library().SDL_GetError());
    return "";
}

void SdlAudio::LimitMix(void* limiter, Uint8* stream, int bytes) {
    // On the audio thread: only the limiter's own state is touched here.
    const size_t samples = static_cast<size_t>(bytes) / sizeof(float);
    auto& peakLimiter = *static_cast<PeakLimiter*>(limiter);
    peakLimiter.Process(reinterpret_cast<float*>(stream),
                        samples / static_cast<size_t>(peakLimiter.channels()));
}

Mix_Chunk* SdlAudio::ChunkOf(const AudioClip& clip) {
    const auto found = chunks_.find(&clip);
    if (found != chunks_.end()) return found->second;
    Mix_Chunk* chunk = mix->LoadWAV(clip.file.string().c_str());
    if (!chunk)
        Debug::LogError(
            fmt::format("Cannot load the sound '{}': {}", clip.file.string(), sdl::Library().SDL_GetError()));
    chunks_.emplace(&clip, chunk);
    return chunk;
}

Mix_Chunk* SdlAudio::TailOf(const Mix_Chunk& chunk, float seconds) const {
    const auto frames = static_cast<Uint32>(static_cast<double>(seconds) * frequency_);
    const Uint32 offset = frames * static_cast<Uint32>(bytesPerFrame_);
    if (bytesPerFrame_ <= 0 || offset >= chunk.alen) return nullptr;
    // The tail only reads the clip's samples; the clip's chunk outlives every channel.
    return mix->QuickLoad_RAW(const_cast<Uint8*>(chunk.abuf) + offset, chunk.alen - offset);
}

int SdlAudio::VolumeOf(const AudioSource& source) const {
    const float gain = Mathf::Clamp01(source.volume) * mixer_.GroupGain(source.outputGroup);
    return static_cast<int>(std::lround(gain * MIX_MAX_VOLUME));
}

void SdlAudio::Play(AudioSource& source, const AudioClip& clip, float fromSeconds) {
    if (!open_) return;
    Stop(source);
    requests_.push_back({.source = &source, .clip = &clip, .fromSeconds = fromSeconds});
}

void SdlAudio::Start(const Request& request) {
    AudioSource* source = request.source.Get();
    if (!source || !source->isPlaying()) return;  // gone, or its sound is over by now
    Mix_Chunk* chunk = ChunkOf(*request.clip);
    if (!chunk) return;
    Mix_Chunk* tail = nullptr;
    if (request.fromSeconds > 0 && !source->loop) {
        tail = TailOf(*chunk, request.fromSeconds);
        if (!tail) return;
    }
    const int channel = mix->PlayChannel(-1, tail ? tail : chunk, source->loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) {  // every channel is busy: this sound is dropped
        if (tail) mix->FreeChunk(tail);
        return;
    }
    mix->Volume(channel, VolumeOf(*source));
    Channel& slot = channels_[static_cast<size_t>(channel)];
    slot.source = source;
    slot.tail = tail;
    source->channel = channel;
}

void SdlAudio::DropRequest(const AudioSource& source) {
    std::erase_if(requests_, [&](const Request& request) { return request.source.Get() == &source; });
}

void SdlAudio::ReleaseChannel(Channel& channel) {
    channel.source.Reset();
    if (channel.tail) mix->FreeChunk(channel.tail);  // also halts the channel that plays it
    channel.tail = nullptr;
}

void SdlAudio::Stop(AudioSource& source) {
    const int channel = source.channel;
    source.channel = -1;
    if (!open_) return;
    DropRequest(source);
    if (channel < 0 || channel >= kChannels) return;
    Channel& slot = channels_[static_cast<size_t>(channel)];
    if (slot.source.Get() != &source) return;
    mix->HaltChannel(channel);
    ReleaseChannel(slot);
}

void SdlAudio::MixerChanged(const AudioMixer& mixer) {
    for (const auto& [name, decibels] : mixer.parameters()) mixer_.SetFloat(name, decibels);
    FollowVolumes();
}

void SdlAudio::FollowVolumes() {
    if (!open_) return;
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (const AudioSource* source = channels_[i].source.Get())
            mix->Volume(static_cast<int>(i), VolumeOf(*source));
    }
}

void SdlAudio::ReclaimChannels() {
    for (size_t i = 0; i < channels_.size(); ++i) {
        const int channel = static_cast<int>(i);
        AudioSource* source = channels_[i].source.Get();
        if (!source || source->channel != channel) {
            if (mix->Playing(channel)) mix->HaltChannel(channel);
            ReleaseChannel(channels_[i]);
        } else if (!mix->Playing(channel)) {
            source->channel = -1;
            ReleaseChannel(channels_[i]);
        }
    }
}

void SdlAudio::Update() {
    if (!open_) return;
    ReclaimChannels();
    for (const Request& request : requests_) Start(request);
    requests_.clear();
    FollowVolumes();
}

}  // namespace td::sdl
