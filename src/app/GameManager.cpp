#include "app/GameManager.h"

#include "powerups/PowerUpsFile.h"
#include "ui/SaveNotice.h"
#include "ui/VeltoAdsHelper.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Instantiate.h"

#include <fmt/format.h>

namespace game {

namespace {

float CurrentGameTime() {
    // The log is usable before an engine runs (start-up code, tools); game time is 0 then.
    return td::Engine::Exists() ? td::Time::time() : 0.0f;
}

}  // namespace

void GameManager::Log(std::string_view log) {
    logs.push_back(Log_{.Message = std::string(log), .LogTime = CurrentGameTime()});
    td::Trace::TimedLog(log);
}

void GameManager::TrimTimedLog() {
    if (logs.empty()) return;
    if (CurrentGameTime() - logs.front().LogTime > kLogLifetime) logs.pop_front();
}

void GameManager::OnGUI() {
    if (Instance() == this) TrimTimedLog();
}

void GameManager::Register(td::Registry& registry) {
    registry.Component<GameManager>("GameManager")
        .Property("CheckForPowerUpsStatus", &GameManager::CheckForPowerUpsStatus)
        .Property("powerUpsFileName", &GameManager::powerUpsFileName);
}

void GameManager::Awake() {
    if (Instance() && !IsLive()) {
        // Switched off first, so nothing else the duplicate carries (its music, its advertising
        // helper) starts in the frame before it goes.
        entity().SetActive(false);
        td::Engine::Get().world().Destroy(&entity());
        return;
    }
    _instance = this;
    td::Engine::Get().world().DontDestroyOnLoad(&entity());
    Translations = TranslationManager();
    Translations.Init();
    saves_.Open(td::Application::PersistentDataPath(), {GameProgess::kFileName, powerUpsFileName_});
    LoadProgress();
    LoadPowerUps();
    checkForPowerUpsStatus_ = false;
    TakeAdvertisingHelper();
    Scenes = SceneIndexer();
    Scenes.Init();
    StartRoutine(PowerUpsStatusChecker());
}

void GameManager::KeepSavesInDataDirectory() {
    saves_.Open(td::Application::PersistentDataPath(), {GameProgess::kFileName, powerUpsFileName_});
    // A file that cannot be read is never saved over; one that reads is the player's to replace.
    for (const std::filesystem::path& file : {GameProgess::FilePath(), SaveFile::PathOf(powerUpsFileName_)}) {
        std::string reason;
        const auto accept = [](std::span<const std::uint8_t>, std::string&) { return true; };
        if (SaveFile::Load(file, accept, reason) == SaveFile::Found::Unreadable)
            saves_.Found(file, SaveFile::Found::Unreadable);
    }
}

void GameManager::LoadProgress() {
    progress = GameProgess();
    const SaveFile::Found found = progress.Load();
    saves_.Found(GameProgess::FilePath(), found);
    if (found == SaveFile::Found::Loaded) {
        Log("Progres loaded");
        return;
    }
    Log("New Progress");
    if (td::Application::IsEditor()) {
        progress.Init(2, true);
        Log("Editor");
    } else {
        progress.Init(2, false);
        Log("Release");
    }
    WriteProgress();
}

void GameManager::LoadPowerUps() {
    const SaveFile::Found found = PowerUpsFile::Read(powerUps, powerUpsFileName_);
    saves_.Found(SaveFile::PathOf(powerUpsFileName_), found);
    if (found == SaveFile::Found::Loaded) return;
    powerUps = PowerUpsFile::NewController();
    WritePowerUps();
}

bool GameManager::WriteProgress() {
    return saves_.Save(GameProgess::FilePath(), progress.ToGraph());
}

bool GameManager::WritePowerUps() {
    return saves_.Save(SaveFile::PathOf(powerUpsFileName_), PowerUpsFile::ToGraph(powerUps));
}

bool GameManager::SaveProgress() {
    const bool saved = WriteProgress();
    if (saves_.SaveFailed(SaveFile::PathOf(powerUpsFileName_))) WritePowerUps();
    return saved;
}

bool GameManager::SavePowerUps() {
    const bool saved = WritePowerUps();
    if (saves_.SaveFailed(GameProgess::FilePath())) WriteProgress();
    return saved;
}

// The notice is shown from the frame after the save point, so that it is never built in the
// middle of another build (the start-up runs while the first scene is being built).
void GameManager::ShowDueNotice() {
    const char* key = nullptr;
    switch (saves_.TakeNotice()) {
        case SaveKeeper::Notice::None:
            return;
        case SaveKeeper::Notice::SaveFailed:
            key = "noticesavefailed";
            break;
        case SaveKeeper::Notice::SavedGameUnreadable:
            key = "noticeunreadable";
            break;
        case SaveKeeper::Notice::AnotherGameRunning:
            key = "noticeanothergame";
            break;
    }
    const std::string* text = Translations.Get(key);
    if (!text) return;
    SaveNotice* notice = notice_.Get();
    if (!notice) {
        td::Entity* entity = td::Instantiate(SaveNotice::kTemplatePath, {0, 0, 0});
        notice = entity ? entity->GetComponent<SaveNotice>() : nullptr;
        if (!notice) {
            td::Debug::LogError(
                fmt::format("No SaveNotice from the template '{}'", SaveNotice::kTemplatePath));
            if (entity) td::Engine::Get().world().Destroy(entity);
            return;
        }
        td::Engine::Get().world().DontDestroyOnLoad(entity);
        notice_ = notice;
    }
    notice->Show(*text);
}

VeltoAdsHelper* GameManager::ads() const {
    return ads_.Get();
}

void GameManager::TakeAdvertisingHelper() {
    ads_ = GetComponent<VeltoAdsHelper>();
    if (VeltoAdsHelper* helper = ads_.Get()) {
        helper->Init();
    } else {
        td::Debug::LogError("No VeltoAdsHelper on the GameManager's entity");
    }
}

// One routine for the whole run: each round waits the five seconds, raises the flag and waits
// for the next frame's update to act on it, so the cycle allocates nothing once started.
td::Routine GameManager::PowerUpsStatusChecker() {
    while (true) {
        co_await td::WaitForSecondsRealtime{kPowerUpsCheckSeconds};
        checkForPowerUpsStatus_ = true;
        co_await td::WaitUntil{[this] { return !checkForPowerUpsStatus_; }};
    }
}

void GameManager::Update() {
    if (!IsLive()) return;
    ShowDueNotice();
    if (!checkForPowerUpsStatus_) return;
    powerUps.CheckPowerUpsStatus();
    checkForPowerUpsStatus_ = false;
}

void GameManager::OnApplicationPause(bool paused) {
    if (IsLive() && paused) SavePowerUps();
}

void GameManager::OnApplicationQuit() {
    if (IsLive()) SavePowerUps();
}

}  // namespace game
