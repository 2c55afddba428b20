/*
 * Owns the loaded clips and the mixer, and keeps an optional backend in step with them. Sources
 * start and stop sounds on the backend directly; this class steps in when a backend is attached or
 * a mixer parameter changes.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioSource.h"
#include "platform/content/Resources.h"
#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace td {

const AudioClip* AudioSystem::LoadClip(std::string_view path) {
    const std::string key(path);
    if (const auto found = clips_.find(key); found != clips_.end()) return found->second.get();
    const std::optional<std::filesystem::path> file = resources_.Find(path, {".wav"});
    // A miss is not cached, so the next request searches again.
    if (!file) return nullptr;
    auto clip = std::make_unique<AudioClip>();
    clip->path = key;
    clip->file = *file;
    // An unreadable header does not reject the clip: it is cached with length 0, so the warning
    // comes once per path.
    if (file->extension() == ".wav" && !ReadWavDuration(*file, clip->length)) {
        Debug::LogWarning(fmt::format("Cannot read the length of '{}'", file->string()));
    }
    // Taken before the move empties the owner. The clip lives on the heap, so this address stays
    // valid when the map grows.
    const AudioClip* raw = clip.get();
    clips_.emplace(key, std::move(clip));
    return raw;
}

void AudioSystem::SetBackend(AudioBackend* backend) {
    backend_ = backend;
    if (!backend_) return;
    // Mixer values go first, so the sources restarted below begin with the right levels.
    backend_->MixerChanged(mixer_);
    for (const std::unique_ptr<Entity>& entity : world_.entities()) {
        for (const std::unique_ptr<Component>& component : entity->components()) {
            auto* source = dynamic_cast<AudioSource*>(component.get());
            // Sources whose clip has run out are passed over; isPlaying also guarantees that the
            // clip dereferenced below is set.
            if (!source || !source->isPlaying()) continue;
            source->channel = -1;  // a channel of the previous backend, if any, is gone
            backend_->Play(*source, *source->clip.clip, source->playbackPosition());
        }
    }
}

void AudioSystem::SetMixerFloat(std::string_view name, float decibels) {
    if (!mixer_.SetFloat(name, decibels)) {
        Debug::LogWarning(fmt::format("The audio mixer has no parameter '{}'", name));
        return;
    }
    // Sent only after an accepted change, and with the whole mixer, not just the changed
    // parameter.
    if (backend_) backend_->MixerChanged(mixer_);
}

// Data members become fields, the const getters properties, and Play and Stop operations. The
// backend channel and the start time are not registered.
void RegisterAudioTypes(Registry& registry) {
    registry.Component<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("volume", &AudioSource::volume)
        .Field("outputGroup", &AudioSource::outputGroup)
        .Property("isPlaying", &AudioSource::isPlaying)
        .Property("playCount", &AudioSource::playCount)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop)
        .Reusable();
}

}  // namespace td
