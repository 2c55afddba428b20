#pragma once
// A game fixture for match tests: a real engine with the game's types, helpers to build small
// level scenes from JSON, and a recorder of match events in the order they were raised.

#include "game/GameRegistry.h"
#include "match/GameEventSystem.h"
#include "support/EngineTest.h"

#include "platform/content/EntityBuilder.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

#include <string>
#include <vector>

namespace game::test {

// Writes the match events it receives into a journal; subscribed while enabled.
class EventRecorder : public td::Component {
  public:
    std::vector<std::string> journal;

    void OnEnable() override {
        GameEventSystem::OnGameOver.Subscribe<&EventRecorder::GameOver>(*this);
        GameEventSystem::OnYouWin.Subscribe<&EventRecorder::YouWin>(*this);
        GameEventSystem::OnPlayDamageEffect.Subscribe<&EventRecorder::PlayDamageEffect>(*this);
        GameEventSystem::OnPauseGame.Subscribe<&EventRecorder::PauseGame>(*this);
    }
    void OnDisable() override {
        GameEventSystem::OnGameOver.Unsubscribe<&EventRecorder::GameOver>(*this);
        GameEventSystem::OnYouWin.Unsubscribe<&EventRecorder::YouWin>(*this);
        GameEventSystem::OnPlayDamageEffect.Unsubscribe<&EventRecorder::PlayDamageEffect>(*this);
        GameEventSystem::OnPauseGame.Unsubscribe<&EventRecorder::PauseGame>(*this);
    }
    int Count(const std::string& event) const {
        return static_cast<int>(std::count(journal.begin(), journal.end(), event));
    }

  private:
    void GameOver() { journal.push_back("OnGameOver"); }
    void YouWin() { journal.push_back("OnYouWin"); }
    void PlayDamageEffect() { journal.push_back("OnPlayDamageEffect"); }
    void PauseGame() { journal.push_back("OnPauseGame"); }
};

class MatchTest : public td::test::EngineTest {
  protected:
    MatchTest() : EngineTest(&RegisterGameTypes) {}

    // Builds the entities of a scene document ({"entities": [...]}) into the active scene.
    std::vector<td::Entity*> Build(const std::string& json) {
        return td::EntityBuilder(engine().world())
            .BuildScene(nlohmann::json::parse(json), "test scene", world().activeScene());
    }
    td::Entity* Find(const std::string& path) { return world().FindByPath(path); }
    EventRecorder& Recorder() {
        if (!recorder_) recorder_ = world().CreateEntity("Recorder")->AddComponent<EventRecorder>();
        return *recorder_;
    }
    // Plays frames until `seconds` of game time have passed since now.
    void PlayGameSeconds(double seconds) {
        const double until = td::Time::timeAsDouble() + seconds - 1e-6;
        while (td::Time::timeAsDouble() < until) Frames(1);
    }

  private:
    EventRecorder* recorder_ = nullptr;
};

}  // namespace game::test
