#pragma once
// The application manager: the one component that lives for the whole run of the app and owns
// the app-wide objects. Its static part is the live-instance slot and the timed log, a short
// queue of status messages stamped with game time that other parts write beside the debug log.

#include "app/GameProgess.h"
#include "platform/core/Component.h"

#include <deque>
#include <string>
#include <string_view>

namespace game {

class GameManager : public td::Component {
  public:
    // One timed-log entry: the text and the game time (seconds) it was written at.
    struct Log_ {
        std::string Message;
        float LogTime = 0;
    };

    // The live application manager, or none before the first one is created.
    static GameManager* Instance() { return _instance; }

    // Appends `log` stamped with the current game time. Works with or without a manager.
    static void Log(std::string_view log);
    static const std::deque<Log_>& Logs() { return logs; }
    // Empties the queue; for tools and tests that start from a clean run.
    static void ClearTimedLog() { logs.clear(); }

    // The upkeep step of the timed log, run once per overlay pass: the oldest entry leaves when
    // it is more than `kLogLifetime` seconds of game time old; at most one entry a pass.
    static void TrimTimedLog();
    static constexpr float kLogLifetime = 10.0f;

    void OnGUI() override;

    // The saved progress; filled in by the manager's start-up.
    GameProgess progress;

  private:
    static inline GameManager* _instance = nullptr;
    static inline std::deque<Log_> logs;
};

}  // namespace game
