/*
 * Keeps the process-wide state behind Application's static methods: data directory, language,
 * player settings, opened addresses, the quit flag and the offer to resume. It all sits in one
 * AppState reached through State(), with no lock around it. Values set by the program take
 * precedence over the environment, which is consulted only while they are unset. SetSettings()
 * saves to the settings file when one is set, while UseSettings() and TakeSettings() change memory
 * only. Quit() merely raises a flag for others to poll, and a resume offer waits until
 * AnswerResumeOffer() passes the choice to its callback.
 */
#include "platform/core/Application.h"

#include "platform/core/Debug.h"
#include "platform/core/XdgDirectories.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cctype>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#ifdef __EMSCRIPTEN__
// A new tab, with no way back to the game's page; the page may put its own opener in place.
EM_JS(void, td_open_in_new_tab, (const char* address), {
    const url = UTF8ToString(address);
    if (Module.openLink)
        Module.openLink(url);
    else
        window.open(url, '_blank', 'noopener,noreferrer');
});
#else
// POSIX leaves this declaration to the program; posix_spawnp() is given it so the child inherits
// our environment.
extern char** environ;
#endif

namespace td {
namespace {

struct AppState {
    // Unset means not decided yet, so the default applies; set but empty means there is no data
    // directory.
    std::optional<std::filesystem::path> dataPath;
    // Unset means the locale variables decide.
    std::optional<std::string> language;
    bool editor = false;
    bool development = false;
    bool quitRequested = false;
    bool openUrlDryRun = false;
    std::vector<std::string> openedUrls;
    PlayerSettings settings;
    // While unset, changed settings are not written to disk.
    std::optional<std::filesystem::path> settingsFile;
    Application::SettingsTaken settingsTaken = nullptr;
    std::string resumeOffer;
    Application::ResumeAnswer resumeAnswer;
};

AppState& State() {
    // Built on the first call, so it can be used whatever order static objects are initialised in.
    static AppState state;
    return state;
}

std::string EnvOrEmpty(const char* name) {
    const char* value = std::getenv(name);
    // A std::string must not be built from a null pointer; an unset variable therefore reads the
    // same as an empty one.
    return value ? std::string(value) : std::string();
}

// $XDG_DATA_HOME/turret-defense, else ~/.local/share/turret-defense; empty when neither is known
// (the game refuses to start then rather than saving somewhere unexpected).
std::filesystem::path DefaultDataPath() {
    const std::optional<std::filesystem::path> base = XdgDataHome();
    return base ? *base / "turret-defense" : std::filesystem::path();
}

#ifdef __EMSCRIPTEN__
// The content the game carries lives at /content in the page's file system; the site serves its
// pages (the privacy policy) from its own content/ folder.
constexpr std::string_view kPageContent = "file:///content/Web/";
#endif

bool IsOpenableAddress(const std::string& address) {
#ifdef __EMSCRIPTEN__
    // A page cannot open the visitor's files: web addresses and the site's own pages only.
    return address.starts_with("https://") || address.starts_with("http://") ||
           address.starts_with(kPageContent);
#else
    return address.starts_with("https://") || address.starts_with("http://") ||
           address.starts_with("file://");
#endif
}

}  // namespace

bool Application::HasPersistentDataPath() {
    const AppState& state = State();
    // Asks without creating the directory or fixing the default, unlike PersistentDataPath().
    return state.dataPath ? !state.dataPath->empty() : !DefaultDataPath().empty();
}

std::filesystem::path Application::PersistentDataPath() {
    AppState& state = State();
    // The default is fixed by the first call; later changes to the environment have no effect.
    if (!state.dataPath) state.dataPath = DefaultDataPath();
    if (state.dataPath->empty()) {
        Debug::LogError("No data directory: neither XDG_DATA_HOME nor HOME is set");
        return *state.dataPath;
    }
    std::error_code error;
    // Runs on every call, and a directory that already exists is no error. When creation fails the
    // path is still returned, so callers meet the failure when they write.
    std::filesystem::create_directories(*state.dataPath, error);
    if (error) {
        Debug::LogError(fmt::format("Cannot create the data directory {}: {}", state.dataPath->string(),
                                    error.message()));
    }
    return *state.dataPath;
}

void Application::SetPersistentDataPath(std::filesystem::path path) {
    State().dataPath = std::move(path);
}

// Keeps the leading letters in lower case: "de_DE.UTF-8" gives "de". "C.UTF-8" stops at the dot as
// "c", which names no language and becomes "en", as does an empty locale.
std::string Application::LanguageFromLocale(std::string_view locale) {
    std::string code;
    for (const char c : locale) {
        if (!std::isalpha(static_cast<unsigned char>(c))) break;
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (code.empty() || code == "c" || code == "posix") return "en";
    return code;
}

std::string Application::SystemLanguage() {
    AppState& state = State();
    if (state.language) return *state.language;
    // In POSIX order of precedence, and the first one that is not empty decides: LC_ALL=C gives
    // "en" even with LANG=de_DE.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const std::string value = EnvOrEmpty(name); !value.empty()) return LanguageFromLocale(value);
    }
    return "en";
}

void Application::SetSystemLanguage(std::string code) {
    // Passes through the same reduction, so an empty code pins "en" rather than going back to the
    // environment.
    State().language = LanguageFromLocale(code);
}

std::string Application::Language() {
    const std::string& chosen = State().settings.language;
    // "device" or an empty choice follows the system; another value is returned as it stands,
    // without being reduced like a locale.
    return chosen == "device" || chosen.empty() ? SystemLanguage() : chosen;
}

const PlayerSettings& Application::Settings() {
    return State().settings;
}

void Application::SetSettings(const PlayerSettings& settings) {
    AppState& state = State();
    // Unchanged settings cost no write to disk.
    if (settings == state.settings) return;
    state.settings = settings;
    if (state.settingsFile) SavePlayerSettings(*state.settingsFile, settings);
}

void Application::UseSettings(const PlayerSettings& settings) {
    State().settings = settings;
}

void Application::SetSettingsTaken(SettingsTaken taken) {
    State().settingsTaken = taken;
}

void Application::TakeSettings(const PlayerSettings& settings, const std::string& deviceLanguage) {
    // Must be read before the two calls below, since Language() depends on both the device
    // language and the settings. With "device" chosen and the device going from "en" to "de", the
    // callback is given "en" while Language() already answers "de".
    const std::string before = Language();
    SetSystemLanguage(deviceLanguage);
    UseSettings(settings);
    if (const SettingsTaken taken = State().settingsTaken) taken(before);
}

void Application::SetSettingsFile(std::optional<std::filesystem::path> file) {
    // Neither loads nor saves; the file is written at the next change through SetSettings(), and
    // nullopt turns saving off.
    State().settingsFile = std::move(file);
}

const std::optional<std::filesystem::path>& Application::SettingsFile() {
    return State().settingsFile;
}

bool Application::IsEditor() {
    return State().editor;
}
void Application::SetEditor(bool editor) {
    State().editor = editor;
}
bool Application::IsDevelopmentBuild() {
    return State().development;
}
void Application::SetDevelopmentBuild(bool development) {
    State().development = development;
}

std::string Application::FileAddress(const std::filesystem::path& file) {
    constexpr std::string_view kPlain = "-._~/";
    std::string address = "file://";
    for (const char c : std::filesystem::absolute(file).lexically_normal().generic_string()) {
        // Bytes above 0x7F are negative where char is signed, which isalnum() must not be given
        // and which would not print as two hex digits.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || kPlain.find(c) != std::string_view::npos) {
            address += c;
        } else {
            // Encoded byte by byte: a space becomes "%20", and a UTF-8 "é" becomes "%C3%A9".
            address += fmt::format("%{:02X}", byte);
        }
    }
    return address;
}

bool Application::OpenURL(const std::string& address) {
    AppState& state = State();
    if (!IsOpenableAddress(address)) {
        Debug::LogWarning(
            fmt::format("Not opening '{}': only http, https and file addresses are opened", address));
        return false;
    }
    // Recorded before the dry-run check and before the launch, so the list also holds addresses
    // that were not really opened, but not refused ones.
    state.openedUrls.push_back(address);
    if (state.openUrlDryRun) return true;
#ifdef __EMSCRIPTEN__
    const std::string opened =
        address.starts_with(kPageContent) ? "content/Web/" + address.substr(kPageContent.size()) : address;
    td_open_in_new_tab(opened.c_str());
    return true;
#else
    // No shell: the address is one argv element and cannot become a command.
    char program[] = "xdg-open";
    // argv wants writable characters, so the address is copied.
    std::string argument = address;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    // Returns the error number itself instead of setting errno. Success means the program was
    // started, not that the address was shown.
    const int result = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (result != 0) {
        Debug::LogWarning(fmt::format("Cannot start xdg-open for '{}'", address));
        return false;
    }
    // Reap it off the frame thread so it leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        // Blocks until xdg-open exits. Its exit status is not passed on, as OpenURL() has already
        // returned.
        waitpid(pid, &status, 0);
    }).detach();
    return true;
#endif
}

void Application::SetOpenUrlDryRun(bool dryRun) {
    State().openUrlDryRun = dryRun;
}
const std::vector<std::string>& Application::OpenedUrls() {
    return State().openedUrls;
}

void Application::Quit() {
    State().quitRequested = true;
}
bool Application::QuitRequested() {
    return State().quitRequested;
}
void Application::ResetQuitRequest() {
    // The flag stays up until this is called.
    State().quitRequested = false;
}

void Application::OfferResume(std::string place, ResumeAnswer answer) {
    // A new offer replaces a pending one, whose callback is dropped without being called. An empty
    // place counts as no offer.
    State().resumeOffer = std::move(place);
    State().resumeAnswer = std::move(answer);
}
const std::string& Application::ResumeOffer() {
    return State().resumeOffer;
}
void Application::AnswerResumeOffer(bool resume) {
    AppState& state = State();
    // Makes a second answer to the same offer do nothing, since the first one cleared the text.
    if (state.resumeOffer.empty()) return;
    state.resumeOffer.clear();
    // Taken out first: the answer may make another offer.
    const ResumeAnswer answer = std::exchange(state.resumeAnswer, nullptr);
    if (answer) answer(resume);
}

}  // namespace td
