#pragma once
// The player's settings as a replay's Settings record carries them (docs/replay-format.md): made
// from the settings of this run, and taken back, the same way when a session is recorded and when
// it is played, so that both come to the same state. The full screen is the window's and is not
// part of it.

#include "platform/core/PlayerSettings.h"
#include "platform/harness/ReplayFile.h"

#include <string>

namespace td {

ReplaySettings RecordOfSettings(const PlayerSettings& settings, const std::string& deviceLanguage);
// Takes the record's settings in place of this run's (Application::TakeSettings), not saved.
void TakeRecordedSettings(const ReplaySettings& record);
// The settings a session began with: its first frame's Settings record, or none in a file recorded
// before sessions carried them (they began with the default settings but for the header's).
const ReplaySettings* StartingSettings(const Replay& replay);

}  // namespace td
