#pragma once
// The audio service: clips by path, the mixer, and the backend that makes sound (none headless).

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace td {

class AudioSource;
class Registry;
class Resources;

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void Play(AudioSource& source, const AudioClip& clip) = 0;
    virtual void Stop(AudioSource& source) = 0;
    virtual void MixerChanged(const AudioMixer& mixer) = 0;
};

class AudioSystem {
  public:
    explicit AudioSystem(Resources& resources) : resources_(resources) {}
    // A clip by resource path (".wav"), cached; null if there is no such file.
    const AudioClip* LoadClip(std::string_view path);
    AudioMixer& mixer() { return mixer_; }
    void SetMixerFloat(std::string_view name, float decibels);
    void SetBackend(AudioBackend* backend) { backend_ = backend; }
    AudioBackend* backend() const { return backend_; }

  private:
    Resources& resources_;
    AudioMixer mixer_;
    AudioBackend* backend_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<AudioClip>> clips_;
};

void RegisterAudioTypes(Registry& registry);

}  // namespace td
