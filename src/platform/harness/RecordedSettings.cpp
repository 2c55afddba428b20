/*
 * Copies the settings field by field into a replay record and back, and finds the record a session
 * started with; a field added in one direction must be added in the other.
 */
#include "platform/harness/RecordedSettings.h"

#include "platform/core/Application.h"

namespace td {

ReplaySettings RecordOfSettings(const PlayerSettings& settings, const std::string& deviceLanguage) {
    return {.language = settings.language,
            .deviceLanguage = deviceLanguage,
            .textSize = static_cast<uint8_t>(settings.textSize),
            .reducedMotion = settings.reducedMotion,
            .musicVolume = static_cast<uint8_t>(settings.musicVolume),
            .effectsVolume = static_cast<uint8_t>(settings.effectsVolume)};
}

void TakeRecordedSettings(const ReplaySettings& record) {
    // Starts from the current settings, so what the record does not carry keeps its value.
    PlayerSettings settings = Application::Settings();
    settings.language = record.language;
    settings.textSize = record.textSize;
    settings.reducedMotion = record.reducedMotion;
    settings.musicVolume = record.musicVolume;
    settings.effectsVolume = record.effectsVolume;
    Application::TakeSettings(settings, record.deviceLanguage);
}

const ReplaySettings* StartingSettings(const Replay& replay) {
    if (replay.frames.empty()) return nullptr;
    const ReplayFrame& first = replay.frames.front();
    // Only records ahead of the first frame count. The pointer returned leads into
    // `replay.settings` and lasts while that table is unchanged.
    for (uint32_t i = 0; i < first.beforeCount; ++i) {
        const ReplayEvent& event = replay.events[first.firstEvent + i];
        if (event.kind == ReplayRecord::Settings) return &replay.settings[event.index];
    }
    return nullptr;
}

}  // namespace td
