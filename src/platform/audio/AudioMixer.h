#pragma once
// The mixer's exposed volume parameters in decibels: 0 dB is full volume, -80 dB silence. After
// them comes the stage of the settings' volume sliders (music for the "music" group, effects for
// every other), a gain of its own: a slider never moves a parameter, so the sound buttons keep
// their rules.

#include <map>
#include <string>
#include <string_view>

namespace td {

class AudioMixer {
  public:
    AudioMixer();
    // False when the mixer exposes no such parameter.
    bool SetFloat(std::string_view name, float decibels);
    bool GetFloat(std::string_view name, float& decibels) const;
    // The linear gain of a group: master, times music and the music slider for the "music" group,
    // times the effects slider for the others.
    float GroupGain(std::string_view group) const;
    // A slider's percent as a linear gain.
    static float VolumeStage(int percent);
    static float DecibelsToGain(float decibels);
    const std::map<std::string, float, std::less<>>& parameters() const { return parameters_; }

  private:
    std::map<std::string, float, std::less<>> parameters_;
};

}  // namespace td
