#pragma once
// The sound settings buttons: the overall sound and the music, each muted or not through a volume
// parameter of the mixer (0 dB on, -80 dB off; anything but exactly 0 counts as off), and each
// button showing its state's picture. The settings live in the mixer and are not saved.

#include "ui/ButtonSprites.h"

#include "platform/audio/AudioMixerRef.h"
#include "platform/core/Component.h"

#include <string_view>

namespace td {
class Registry;
}

namespace game {

class AudioManagerScript : public td::Component {
  public:
    static constexpr std::string_view kMasterParameter = "master";
    static constexpr std::string_view kMusicParameter = "music";
    static constexpr float kOnDecibels = 0;
    static constexpr float kOffDecibels = -80;

    td::AudioMixerRef masterMixer;
    ButtonSprites master;
    ButtonSprites music;

    void Start() override;
    void ToggleMaster();
    void ToggleMusic();

    static void Register(td::Registry& registry);

  private:
    // The parameter's decibels; 0 (on) when the mixer does not report it.
    float Volume(std::string_view parameter) const;
    void Toggle(std::string_view parameter, const ButtonSprites& sprites);
    void Show(std::string_view parameter, const ButtonSprites& sprites, bool soundOn) const;
};

}  // namespace game
