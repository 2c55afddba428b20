#pragma once
// Plays one clip at a time. Without an audio device a playing source stays "playing" for its
// clip's length in real time (a looping one until stopped), so what the game played is testable.

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

#include <string>

namespace td {

class AudioSource : public Component {
  public:
    AudioClipRef clip;
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1;
    // The mixer group: "music" follows the music parameter; every group follows "master".
    std::string outputGroup = "sfx";

    void Play();
    void Stop();
    bool isPlaying() const;
    // Seconds into the clip where the sound is now: 0 for a looping one (it starts over when a
    // backend takes it up), else the real time since it was played.
    float playbackPosition() const;
    // How many times Play was called; for tests and the dump.
    int playCount() const { return playCount_; }
    int channel = -1;  // the backend's channel while playing

    void Awake() override;
    void OnEngineDeactivate() override;

  private:
    bool playing_ = false;
    double startedAt_ = 0;
    int playCount_ = 0;
};

}  // namespace td
