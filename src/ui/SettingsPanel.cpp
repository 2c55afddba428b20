/*
 * Lets the player change the application's settings and shows the values in force. Each action
 * copies the current settings, alters one field (the reset takes a fresh set) and hands the whole
 * to Change, which stores it, reloads the words if the language is now another, and redraws the
 * panel. The panel keeps no settings of its own: ShowSettings reads them from the application each
 * time, so the widgets follow what was stored there.
 */
#include "ui/SettingsPanel.h"

#include "app/GameManager.h"
#include "ui/LoadTranslatedText.h"
#include "ui/TranslationManager.h"

#include "platform/core/Application.h"
#include "platform/core/Entity.h"
#include "platform/core/PlayerSettings.h"
#include "platform/core/Registry.h"
#include "platform/engine/Engine.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UISystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace game {
namespace {

// The translation key of each language's name, in the order of PlayerSettings::kLanguages.
constexpr const char* kLanguageNameKeys[] = {"languagedevice", "languageenglish", "languagespanish"};
// A language added to one list alone stops the build; without this, LanguageIndex could give an
// index past the end of the names. Only the lengths are compared, so the order has to be kept by
// hand.
static_assert(std::size(kLanguageNameKeys) == std::size(td::PlayerSettings::kLanguages));

int LanguageIndex(const std::string& language) {
    for (int i = 0; i < static_cast<int>(std::size(td::PlayerSettings::kLanguages)); ++i) {
        if (language == td::PlayerSettings::kLanguages[i]) return i;
    }
    // A language not in the list is shown under the first entry's name.
    return 0;
}

// The entry after `current` in `list`: the first after the last, and for one not in it.
template <typename T, size_t N, typename Value>
T NextOf(const T (&list)[N], const Value& current) {
    for (size_t i = 0; i < N; ++i) {
        // The remainder wraps the end to the start: of three entries, the last has index 2, and (2
        // + 1) % 3 gives 0.
        if (list[i] == current) return list[(i + 1) % N];
    }
    return list[0];
}

int Stepped(int volume, int step) {
    // Steps count from the present volume, not from round tens: 95, set by a tap on the bar, goes
    // up to 100 (105 clamped), and the next step down gives 90.
    return std::clamp(volume + step, 0, 100);
}

void ShowPercent(td::Text* label, int percent) {
    if (label) label->text = fmt::format("{} %", percent);
}

void ShowVolume(td::Slider* slider, td::Text* label, int percent) {
    // The slider takes a fraction where the settings hold whole percent: 80 is set as 0.8.
    if (slider) slider->SetValueWithoutNotify(static_cast<float>(percent) / 100.0f);
    ShowPercent(label, percent);
}

}  // namespace

void SettingsPanel::Start() {
    if (td::Entity* shown = panel.Get()) shown->SetActive(false);
    ShowSettings();
}

void SettingsPanel::Open() {
    // Filled before it is shown, since the settings can also change from outside while the panel
    // is closed, as when a resumed level brings its own.
    ShowSettings();
    if (td::Entity* shown = panel.Get()) shown->SetActive(true);
}

void SettingsPanel::Close() {
    if (td::Entity* shown = panel.Get()) shown->SetActive(false);
}

void SettingsPanel::MusicDown() {
    StepVolume(&td::PlayerSettings::musicVolume, -kVolumeStep);
}

void SettingsPanel::MusicUp() {
    StepVolume(&td::PlayerSettings::musicVolume, kVolumeStep);
}

void SettingsPanel::EffectsDown() {
    StepVolume(&td::PlayerSettings::effectsVolume, -kVolumeStep);
}

void SettingsPanel::EffectsUp() {
    StepVolume(&td::PlayerSettings::effectsVolume, kVolumeStep);
}

void SettingsPanel::MusicAtPointer() {
    VolumeAtPointer(&td::PlayerSettings::musicVolume, musicSlider.Get());
}

void SettingsPanel::EffectsAtPointer() {
    VolumeAtPointer(&td::PlayerSettings::effectsVolume, effectsSlider.Get());
}

// The member pointer picks which volume to step, so music and effects share one path. The change
// is made on a copy; nothing takes effect until Change stores it.
void SettingsPanel::StepVolume(int td::PlayerSettings::*volume, int step) {
    td::PlayerSettings settings = td::Application::Settings();
    settings.*volume = Stepped(settings.*volume, step);
    Change(settings);
}

// The volume under the pointer along the slider's bar, in whole steps of 5 %.
void SettingsPanel::VolumeAtPointer(int td::PlayerSettings::*volume, const td::Slider* slider) {
    if (!slider) return;
    const td::UISystem& ui = td::Engine::Get().ui();
    const td::Rect bar = ui.ScreenRectOf(slider->entity());
    // A bar without width has no position to measure, and the division below would be by zero.
    if (bar.width <= 0) return;
    // A pointer beyond either end of the bar counts as being at that end.
    const float fraction = std::clamp((ui.pointerPosition().x - bar.x) / bar.width, 0.0f, 1.0f);
    td::PlayerSettings settings = td::Application::Settings();
    // Twenty steps of 5 cover the bar. With the bar at x 100 and 200 wide, a tap at 234 gives
    // 0.67, times 20 is 13.4, rounded to 13, so the volume becomes 65.
    settings.*volume = static_cast<int>(std::lround(fraction * 20.0f)) * 5;
    Change(settings);
}

void SettingsPanel::NextLanguage() {
    td::PlayerSettings settings = td::Application::Settings();
    settings.language = NextOf(td::PlayerSettings::kLanguages, settings.language);
    Change(settings);
}

void SettingsPanel::NextTextSize() {
    td::PlayerSettings settings = td::Application::Settings();
    settings.textSize = NextOf(td::PlayerSettings::kTextSizes, settings.textSize);
    Change(settings);
}

void SettingsPanel::ToggleReducedMotion() {
    td::PlayerSettings settings = td::Application::Settings();
    settings.reducedMotion = !settings.reducedMotion;
    Change(settings);
}

void SettingsPanel::ToggleFullscreen() {
    td::PlayerSettings settings = td::Application::Settings();
    settings.fullscreen = !settings.fullscreen;
    Change(settings);
}

void SettingsPanel::ResetToDefaults() {
    // Replaces every setting at once, the language included, so the labels may change too.
    Change(td::PlayerSettings{});
}

void SettingsPanel::Change(const td::PlayerSettings& settings) {
    // Has to be read before SetSettings, and kept as a copy, because ShowLanguageChange compares
    // it with the language in force afterwards.
    const std::string languageBefore = td::Application::Language();
    td::Application::SetSettings(settings);
    ShowLanguageChange(languageBefore);
    // Comes after the language change because the language's name is itself a translated text: the
    // other way round, "Device language" would stay in the old language.
    ShowSettings();
}

void SettingsPanel::ShowLanguageChange(const std::string& languageBefore) {
    if (td::Application::Language() == languageBefore) return;
    if (GameManager* manager = GameManager::Instance()) {
        // The table is loaded before the labels are filled, or they would take the old words
        // again. Loading also raises the generation by which ResumeOffer notices that its label is
        // out of date.
        manager->Translations.Init();
        LoadTranslatedText::FillAll();
    }
}

void SettingsPanel::ShowSettings() {
    const td::PlayerSettings& settings = td::Application::Settings();
    ShowVolume(musicSlider.Get(), musicValue.Get(), settings.musicVolume);
    ShowVolume(effectsSlider.Get(), effectsValue.Get(), settings.effectsVolume);
    ShowPercent(textSizeValue.Get(), settings.textSize);
    if (td::Text* label = languageValue.Get()) {
        const GameManager* manager = GameManager::Instance();
        const std::string* name =
            manager ? manager->Translations.Get(kLanguageNameKeys[LanguageIndex(settings.language)])
                    : nullptr;
        // With no manager or no such key, the label keeps the text it has.
        if (name) label->text = *name;
    }
    reducedMotion.Show(settings.reducedMotion);
    fullscreen.Show(settings.fullscreen);
}

void SettingsPanel::Register(td::Registry& registry) {
    registry.Component<SettingsPanel>("SettingsPanel")
        .Field("panel", &SettingsPanel::panel)
        .Field("musicSlider", &SettingsPanel::musicSlider)
        .Field("effectsSlider", &SettingsPanel::effectsSlider)
        .Field("musicValue", &SettingsPanel::musicValue)
        .Field("effectsValue", &SettingsPanel::effectsValue)
        .Field("languageValue", &SettingsPanel::languageValue)
        .Field("textSizeValue", &SettingsPanel::textSizeValue)
        .Field("reducedMotion", &SettingsPanel::reducedMotion)
        .Field("fullscreen", &SettingsPanel::fullscreen)
        .Operation("Open", &SettingsPanel::Open)
        .Operation("Close", &SettingsPanel::Close)
        .Operation("MusicDown", &SettingsPanel::MusicDown)
        .Operation("MusicUp", &SettingsPanel::MusicUp)
        .Operation("EffectsDown", &SettingsPanel::EffectsDown)
        .Operation("EffectsUp", &SettingsPanel::EffectsUp)
        .Operation("MusicAtPointer", &SettingsPanel::MusicAtPointer)
        .Operation("EffectsAtPointer", &SettingsPanel::EffectsAtPointer)
        .Operation("NextLanguage", &SettingsPanel::NextLanguage)
        .Operation("NextTextSize", &SettingsPanel::NextTextSize)
        .Operation("ToggleReducedMotion", &SettingsPanel::ToggleReducedMotion)
        .Operation("ToggleFullscreen", &SettingsPanel::ToggleFullscreen)
        .Operation("ResetToDefaults", &SettingsPanel::ResetToDefaults);
}

}  // namespace game
