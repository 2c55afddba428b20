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
class World;

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // Starts the clip `fromSeconds` into it (0: from its start).
    virtual void Play(AudioSource& source, const AudioClip& clip, float fromSeconds) = 0;
    virtual void Stop(AudioSource& source) = 0;
    virtual void MixerChanged(const AudioMixer& mixer) = 0;
};

class AudioSystem {
  public:
    AudioSystem(Resources& resources, World& world) : resources_(resources), world_(world) {}
    // A clip by resource path (".wav"), cached; null if there is no such file.
    const AudioClip* LoadClip(std::string_view path);
    AudioMixer& mixer() { return mixer_; }
    void SetMixerFloat(std::string_view name, float decibels);
    // Attaches the backend that makes sound (null: none). A backend attached, or attached again
    // after its device came back, gets the mixer's parameters and every source that is playing:
    // looping ones start from their start, the others where they are by now. So the sources that
    // began before the device was open (the music of the first scene) sound at once.
    void SetBackend(AudioBackend* backend);
    AudioBackend* backend() const { return backend_; }

  private:
    Resources& resources_;
    World& world_;
    AudioMixer mixer_;
    AudioBackend* backend_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<AudioClip>> clips_;
};

void RegisterAudioTypes(Registry& registry);

}  // namespace td
