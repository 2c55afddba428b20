#pragma once
// The application manager: the one component that lives for the whole run of the app and owns
// the app-wide objects. Its static part is the live-instance slot and the timed log, a short
// queue of status messages stamped with game time that other parts write beside the debug log.
//
// The first manager to be created registers itself, survives every later scene load and builds,
// in order: the translations, the progress, the power-ups, the advertising helper of its entity,
// the scene index and the 5-second power-up expiry cycle. A manager in a later scene removes its
// own entity. The power-ups are saved when the app goes to the background and when it quits.

#include "app/GameProgess.h"
#include "app/SaveKeeper.h"
#include "app/SceneIndexer.h"
#include "powerups/PowerUpsController.h"
#include "ui/TranslationManager.h"

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <deque>
#include <string>
#include <string_view>

namespace td {
class Registry;
}

namespace game {

class SaveNotice;
class VeltoAdsHelper;

class GameManager : public td::Component {
  public:
    // One timed-log entry: the text and the game time (seconds) it was written at.
    struct Log_ {
        std::string Message;
        float LogTime = 0;
    };

    // The live application manager, or none before the first one is created (or once it has
    // been destroyed at shutdown).
    static GameManager* Instance() { return _instance.Get(); }

    // Appends `log` stamped with the current game time. Works with or without a manager.
    static void Log(std::string_view log);
    static const std::deque<Log_>& Logs() { return logs; }
    // Empties the queue; for tools and tests that start from a clean run.
    static void ClearTimedLog() { logs.clear(); }

    // The upkeep step of the timed log, run once per overlay pass: the oldest entry leaves when
    // it is more than `kLogLifetime` seconds of game time old; at most one entry a pass.
    static void TrimTimedLog();
    static constexpr float kLogLifetime = 10.0f;

    static constexpr float kPowerUpsCheckSeconds = 5.0f;

    void Awake() override;
    void Update() override;
    void OnGUI() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Save points. Each saves its file through the save keeper (which may refuse: another game
    // runs on the data directory, or the file could not be read at start-up) and tries again
    // the other file when its last save failed. False when the file was not written.
    bool SaveProgress();
    bool SavePowerUps();
    const SaveKeeper& saves() const { return saves_; }
    // The data directory changed under a running manager (a resumed session was played back on a
    // copy of its saves): the saves are kept on the one now in use from here on, as at start-up,
    // without reading them again. The progress and power-ups in memory stay as they are.
    void KeepSavesInDataDirectory();

    bool CheckForPowerUpsStatus() const { return checkForPowerUpsStatus_; }
    // The advertising helper on the manager's own entity.
    VeltoAdsHelper* ads() const;
    const std::string& powerUpsFileName() const { return powerUpsFileName_; }

    static void Register(td::Registry& registry);

    // The saved progress; filled in by the manager's start-up.
    GameProgess progress;
    // The power-up catalogue and the running power-ups; filled in by the manager's start-up.
    PowerUpsController powerUps{false};
    TranslationManager Translations;
    SceneIndexer Scenes;

  private:
    bool IsLive() const { return Instance() == this; }
    void LoadProgress();
    void LoadPowerUps();
    bool WriteProgress();
    bool WritePowerUps();
    void ShowDueNotice();
    void TakeAdvertisingHelper();
    td::Routine PowerUpsStatusChecker();

    bool checkForPowerUpsStatus_ = false;
    td::Ref<VeltoAdsHelper> ads_;
    SaveKeeper saves_;
    td::Ref<SaveNotice> notice_;
    std::string powerUpsFileName_ = "powerUps.dat";

    // A ref, so that a manager destroyed at shutdown is never handed out.
    static inline td::Ref<GameManager> _instance;
    static inline std::deque<Log_> logs;
};

}  // namespace game
