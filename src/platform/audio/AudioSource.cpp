#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"

namespace td {

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    if (!clip) return;
    AudioSystem& audio = Engine::Get().audio();
    if (playing_ && audio.backend()) audio.backend()->Stop(*this);
    playing_ = true;
    startedAt_ = Engine::Get().time().realtime;
    ++playCount_;
    if (audio.backend()) audio.backend()->Play(*this, *clip.clip);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    if (AudioBackend* backend = Engine::Get().audio().backend()) backend->Stop(*this);
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip) return false;
    if (loop) return true;
    return Engine::Get().time().realtime < startedAt_ + clip.clip->length;
}

void AudioSource::OnEngineDeactivate() {
    Stop();
}

}  // namespace td
