/*
 * Keeps two mute buttons in step with two decibel parameters of one mixer. The mixer holds the
 * only state: Start reads both parameters to choose the first pictures, and a toggle reads its
 * parameter again, writes the opposite level and redraws the button from the value it has just
 * chosen.
 */
#include "ui/AudioManagerScript.h"

#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"

namespace game {

void AudioManagerScript::Start() {
    Show(kMasterParameter, master, Volume(kMasterParameter) == kOnDecibels);
    Show(kMusicParameter, music, Volume(kMusicParameter) == kOnDecibels);
}

void AudioManagerScript::ToggleMaster() {
    Toggle(kMasterParameter, master);
}

void AudioManagerScript::ToggleMusic() {
    Toggle(kMusicParameter, music);
}

float AudioManagerScript::Volume(std::string_view parameter) const {
    float decibels = kOnDecibels;
    if (!masterMixer.GetFloat(parameter, decibels)) return kOnDecibels;
    return decibels;
}

void AudioManagerScript::Toggle(std::string_view parameter, const ButtonSprites& sprites) {
    // The comparison is exact: a parameter at -10 dB is off, so the first press takes it to 0 and
    // the next to -80.
    const bool wasOn = Volume(parameter) == kOnDecibels;
    masterMixer.SetFloat(parameter, wasOn ? kOffDecibels : kOnDecibels);
    Show(parameter, sprites, !wasOn);
}

void AudioManagerScript::Show(std::string_view parameter, const ButtonSprites& sprites, bool soundOn) const {
    // Only logged: a toggle has already changed the mixer by now, so muting does not depend on the
    // picture.
    if (!sprites.Show(soundOn)) {
        td::Debug::Logf(td::LogLevel::Error, "AudioManagerScript on '{}' has no image for \"{}\"",
                        entity().Path(), parameter);
    }
}

void AudioManagerScript::Register(td::Registry& registry) {
    registry.Component<AudioManagerScript>("AudioManagerScript")
        .Field("masterMixer", &AudioManagerScript::masterMixer)
        .Field("master", &AudioManagerScript::master)
        .Field("music", &AudioManagerScript::music)
        .Operation("ToggleMaster", &AudioManagerScript::ToggleMaster)
        .Operation("ToggleMusic", &AudioManagerScript::ToggleMusic);
}

}  // namespace game
