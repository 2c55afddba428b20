#pragma once
// A fixture for the application shell: a real engine on the shipped content with the game's
// types, a fresh data directory for the save files, English unless a test says otherwise, the
// debug log captured and the timed log emptied.

#include "app/GameManager.h"
#include "game/GameRegistry.h"
#include "ui/VeltoAdsHelper.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "support/EngineTest.h"
#include "support/RunBinary.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace game::test {

class ShellTest : public td::test::EngineTest {
  protected:
    ShellTest() : EngineTest(&RegisterGameTypes) {}

    void SetUp() override {
        td::Application::SetPersistentDataPath(dataDir_.path());
        td::Application::SetSystemLanguage("en");
        td::Application::SetEditor(false);
        td::Application::SetDevelopmentBuild(false);
        td::Debug::SetStderrEnabled(false);
        GameManager::ClearTimedLog();
        EngineTest::SetUp();
    }
    void TearDown() override {
        EngineTest::TearDown();
        td::Debug::SetStderrEnabled(true);
    }

    // A manager entity as the template builds it: the advertising helper, then the manager.
    GameManager& MakeManager(const char* name = "GameManager") {
        td::Entity* entity = world().CreateEntity(name);
        entity->AddComponent<VeltoAdsHelper>();
        return *entity->AddComponent<GameManager>();
    }

    static std::vector<std::string> TimedLog() {
        std::vector<std::string> messages;
        for (const GameManager::Log_& entry : GameManager::Logs()) messages.push_back(entry.Message);
        return messages;
    }
    // The captured debug-log lines, in order.
    std::vector<std::string> DebugLines() const {
        std::vector<std::string> lines;
        for (const auto& line : log_.Lines()) lines.push_back(line.text);
        return lines;
    }

    td::test::TempDir dataDir_;
    td::LogCapture log_;
};

}  // namespace game::test
