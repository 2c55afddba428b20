#pragma once
// Application services: where saves go, the device language, build flags, the browser, quitting.

#include "platform/core/PlayerSettings.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace td {

class Application {
  public:
    // The persistent data directory: $XDG_DATA_HOME/turret-defense (or ~/.local/share/turret-defense;
    // a relative XDG_DATA_HOME is ignored) unless overridden. Created on first use.
    static std::filesystem::path PersistentDataPath();
    // False when no directory was set and neither XDG_DATA_HOME nor HOME says where one would be.
    static bool HasPersistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path path);

    // The device language as a lower-case ISO 639 code ("es", "en", "ca"), read from LC_ALL,
    // LC_MESSAGES, LANG unless overridden. "en" when nothing is set or the locale is "C"/"POSIX".
    static std::string SystemLanguage();
    static void SetSystemLanguage(std::string code);
    // Parses a locale name ("es_ES.UTF-8", "ca", "C") into a language code.
    static std::string LanguageFromLocale(std::string_view locale);

    // The language the game shows: the settings' choice, or the device's when that is "device".
    static std::string Language();

    // The player's settings of this run. Changing them saves them to the settings file when the
    // run has one (a windowed run, or --config-dir); a headless run without it keeps them in memory.
    static const PlayerSettings& Settings();
    static void SetSettings(const PlayerSettings& settings);
    // Takes settings without saving them (those read at the start, a --fullscreen).
    static void UseSettings(const PlayerSettings& settings);
    static void SetSettingsFile(std::optional<std::filesystem::path> file);
    // Settings taken in the middle of a session from outside the settings screen (the player's, at
    // the first frame after a resumed level is handed over, and a replay's record of that), with the
    // device language that "device" is read against; not saved. The game is told, with the
    // language it showed before, so that it shows them at once (its labels change language).
    using SettingsTaken = void (*)(const std::string& languageBefore);
    static void SetSettingsTaken(SettingsTaken taken);
    static void TakeSettings(const PlayerSettings& settings, const std::string& deviceLanguage);
    static const std::optional<std::filesystem::path>& SettingsFile();

    static bool IsEditor();
    static void SetEditor(bool editor);
    static bool IsDevelopmentBuild();
    static void SetDevelopmentBuild(bool development);

    // Opens an address in the browser. The address is handed as one argument to the opener
    // (xdg-open), spawned without a shell; it is never interpreted. Returns false when it could
    // not be started or the address is empty or not a web or file address.
    static bool OpenURL(const std::string& address);
    // A local file as a file:// address; every byte outside the unreserved set and '/' is escaped,
    // so that the address names exactly this file.
    static std::string FileAddress(const std::filesystem::path& file);
    // Records every address opened; the harness and tests read it. The opener is skipped when set.
    static void SetOpenUrlDryRun(bool dryRun);
    static const std::vector<std::string>& OpenedUrls();

    // Asks the frame loop to stop after the current frame, through the normal quit path.
    static void Quit();
    static bool QuitRequested();
    static void ResetQuitRequest();

    // A session that was interrupted in a level and can be resumed: where it stood, in the game's
    // words ("01-04 3/5"), or empty when there is none. The game offers it and answers once: true
    // to resume it (the frame loop does so after the frame), false to leave it for a new game.
    using ResumeAnswer = std::function<void(bool resume)>;
    static void OfferResume(std::string place, ResumeAnswer answer);
    static const std::string& ResumeOffer();
    static void AnswerResumeOffer(bool resume);
};

}  // namespace td
