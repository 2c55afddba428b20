#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Entity.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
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
    if (Trace::IsOpen()) Trace::Write("sound", {{"clip", clip.clip->path}, {"entity", entity().Path()}});
    if (audio.backend()) audio.backend()->Play(*this, *clip.clip, 0);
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

float AudioSource::playbackPosition() const {
    if (!isPlaying() || loop) return 0;
    return static_cast<float>(world().services().Get<TimeState>().realtime - startedAt_);
}

void AudioSource::OnEngineDeactivate() {
    Stop();
}

}  // namespace td
