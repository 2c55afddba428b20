/*
 * Keeps named decibel parameters and combines them with the player's volume sliders into one
 * linear gain per group. Decibels are turned into factors first, so the stages multiply.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/core/Application.h"

#include <algorithm>
#include <cmath>

namespace td {

AudioMixer::AudioMixer() : parameters_{{"master", 0.0f}, {"music", 0.0f}} {}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
    const auto found = parameters_.find(name);
    // Unknown names are refused, not added, so the set stays the one the constructor made.
    if (found == parameters_.end()) return false;
    found->second = decibels;
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
    const auto found = parameters_.find(name);
    if (found == parameters_.end()) return false;
    decibels = found->second;
    return true;
}

float AudioMixer::DecibelsToGain(float decibels) {
    // Silence is an exact 0, where the formula would still give 0.0001 at -80 dB.
    if (decibels <= -80.0f) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixer::GroupGain(std::string_view group) const {
    float master = 0;
    GetFloat("master", master);
    float gain = DecibelsToGain(master);
    const PlayerSettings& settings = Application::Settings();
    // With master at -20 dB, music at 0 dB and the slider at 50, the gain is 0.1 * 1 * 0.5 = 0.05.
    if (group == "music") {
        float music = 0;
        GetFloat("music", music);
        gain *= DecibelsToGain(music) * VolumeStage(settings.musicVolume);
    } else {
        gain *= VolumeStage(settings.effectsVolume);
    }
    return gain;
}

float AudioMixer::VolumeStage(int percent) {
    return static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
}

}  // namespace td
