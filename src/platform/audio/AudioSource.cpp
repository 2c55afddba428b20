/*
 * Tracks playback by the real-time clock and passes starts and stops to the backend if there is
 * one. Whether a sound is still playing is worked out from its start time, so nothing needs
 * updating per frame.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Trace.h"

namespace td {

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::Play() {
    if (!clip) return;
    AudioSystem& audio = Engine::Get().audio();
    // Playing again restarts the clip, so the backend drops the earlier sound first.
    if (playing_ && audio.backend()) audio.backend()->Stop(*this);
    playing_ = true;
    startedAt_ = Engine::Get().time().realtime;
    ++playCount_;
    if (Trace::IsOpen()) Trace::Write("sound", {{"clip", clip.clip->path}, {"entity", entity().Path()}});
    if (audio.backend()) audio.backend()->Play(*this, *clip.clip, 0);
}

void AudioSource::Stop() {
    // The flag stays set after a clip runs out, so a later Stop still reaches the backend once.
    if (!playing_) return;
    playing_ = false;
    if (AudioBackend* backend = Engine::Get().audio().backend()) backend->Stop(*this);
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip) return false;
    if (loop) return true;
    // A clip whose length is 0 therefore counts as finished at once unless it loops.
    return Engine::Get().time().realtime < startedAt_ + clip.clip->length;
}

float AudioSource::playbackPosition() const {
    if (!isPlaying() || loop) return 0;
    return static_cast<float>(Engine::Get().time().realtime - startedAt_);
}

void AudioSource::OnEngineDeactivate() {
    Stop();
}

}  // namespace td
