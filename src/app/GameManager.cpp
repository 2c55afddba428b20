#include "app/GameManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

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

}  // namespace game
