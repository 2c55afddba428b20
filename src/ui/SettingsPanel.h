#pragma once
// The settings screen, a panel over the main menu and over a level's pause panel: the music and
// effects volumes (sliders with a step down and up, or a tap on the bar), the language (the
// device's, English, Español: the labels change at once), the text size (100, 125, 150 %),
// reduced motion, full screen, and a reset to the defaults. Every change is saved to the settings
// file at once (Application::SetSettings). The volumes are a stage of the mixer of their own: the
// sound buttons' parameters are never touched.

#include "ui/ButtonSprites.h"

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/PlayerSettings.h"

namespace td {
class Entity;
class Registry;
class Slider;
class Text;
}  // namespace td

namespace game {

class SettingsPanel : public td::Component {
  public:
    static constexpr int kVolumeStep = 10;  // percent, for the step buttons

    td::Ref<td::Entity> panel;  // shown by Open, hidden by Close and at start
    td::Ref<td::Slider> musicSlider;
    td::Ref<td::Slider> effectsSlider;
    td::Ref<td::Text> musicValue;  // "80 %"
    td::Ref<td::Text> effectsValue;
    td::Ref<td::Text> languageValue;  // the chosen language's name
    td::Ref<td::Text> textSizeValue;  // "125 %"
    ButtonSprites reducedMotion;      // on: reduced motion
    ButtonSprites fullscreen;

    // Button actions.
    void Open();
    void Close();
    void MusicDown();
    void MusicUp();
    void EffectsDown();
    void EffectsUp();
    // A tap on a slider's bar sets its volume at the tap (the pointer's last position).
    void MusicAtPointer();
    void EffectsAtPointer();
    void NextLanguage();  // device -> English -> Español -> device
    void NextTextSize();  // 100 -> 125 -> 150 -> 100 %
    void ToggleReducedMotion();
    void ToggleFullscreen();
    void ResetToDefaults();

    void Start() override;

    static void Register(td::Registry& registry);
    // After the settings changed (here, or taken from outside: a resumed level's player settings,
    // a replay's record of them): the labels show the language at once when it is another.
    static void ShowLanguageChange(const std::string& languageBefore);

  private:
    void Change(const td::PlayerSettings& settings);
    void ShowSettings();
    void StepVolume(int td::PlayerSettings::*volume, int step);
    void VolumeAtPointer(int td::PlayerSettings::*volume, const td::Slider* slider);
};

}  // namespace game
