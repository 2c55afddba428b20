#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

namespace td {

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    if (!clip) return;
    AudioSystem& audio = world().services().Get<AudioSystem>();
    if (playing_ && audio.backend()) audio.backend()->Stop(*this);
    playing_ = true;
    startedAt_ = world().services().Get<TimeState>().realtime;
    ++playCount_;
    if (audio.backend()) audio.backend()->Play(*this, *clip.clip);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    if (AudioBackend* backend = world().services().Get<AudioSystem>().backend()) backend->Stop(*this);
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip) return false;
    if (loop) return true;
    return world().services().Get<TimeState>().realtime < startedAt_ + clip.clip->length;
}

void AudioSource::OnEngineDeactivate() {
    Stop();
}

}  // namespace td
