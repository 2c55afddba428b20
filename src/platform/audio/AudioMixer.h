#pragma once
// The mixer's exposed volume parameters in decibels: 0 dB is full volume, -80 dB silence.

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
    // The linear gain of a group: master, times music for the "music" group.
    float GroupGain(std::string_view group) const;
    static float DecibelsToGain(float decibels);
    const std::map<std::string, float, std::less<>>& parameters() const { return parameters_; }

  private:
    std::map<std::string, float, std::less<>> parameters_;
};

}  // namespace td
