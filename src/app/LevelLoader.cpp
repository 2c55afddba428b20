/*
 * Drives the loading screen from Start, which records the chosen scene path and checks that level
 * before any loading begins. A playable level is handed to the LoadAsync routine, which starts the
 * transition and polls it once a frame until the load is ready, has failed or the transition is
 * gone. Both a failed check and a failed load end in ReturnToWorldSelector. The transition stays
 * reachable through ltt_, which ConfirmLoad uses to let it proceed.
 */
#include "app/LevelLoader.h"

#include "app/GameManager.h"
#include "app/LevelId.h"

#include "app/NextLevelInfo.h"
#include "enemies/LevelDataCheck.h"
#include "ui/Initiate.h"
#include "ui/LooneyToonsTransition.h"
#include "ui/UIScript.h"

#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/engine/Engine.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/Text.h"

#include <fmt/format.h>

#include <algorithm>

namespace game {

void LevelLoader::Register(td::Registry& registry) {
    registry.Component<LevelLoader>("LevelLoader")
        .Field("loadingScreen", &LevelLoader::loadingScreen)
        .Field("slider", &LevelLoader::slider)
        .Field("progressText", &LevelLoader::progressText)
        .Field("playButton", &LevelLoader::playButton)
        .Field("levelText", &LevelLoader::levelText)
        .Property("nextScene", &LevelLoader::nextScene)
        .Operation("ConfirmLoad", &LevelLoader::ConfirmLoad);
}

std::string LevelLoader::LevelScenePath(std::int32_t worldIndex, std::int32_t levelIndex) {
    return LevelId::FromIndices(worldIndex, levelIndex).ScenePath();
}

std::string LevelLoader::ProgressFigure(float progress) {
    // The cast drops the fraction, so 0.999 shows as "99/100".
    return fmt::format("{}/100", static_cast<int>(progress * 100));
}

void LevelLoader::Start() {
    SetPlayButtonShown(false);
    // Set before the check below, since LevelCanBePlayed, ReturnToWorldSelector and LoadAsync all
    // read it.
    nextScene_ = LevelScenePath(NextLevelInfo::NextWorld(), NextLevelInfo::NextLevel());
    td::Debug::Log(nextScene_);
    if (td::Text* label = levelText.Get())
        label->text = LevelName(NextLevelInfo::NextWorld(), NextLevelInfo::NextLevel());
    if (!LevelCanBePlayed()) {
        ReturnToWorldSelector();
        return;
    }
    StartRoutine(LoadAsync());
}

std::string LevelLoader::LevelName(std::int32_t worldIndex, std::int32_t levelIndex) {
    const GameManager* manager = GameManager::Instance();
    // Each word falls back to English on its own, when there is no game manager or its key has no
    // translation.
    const auto word = [&](const char* key, const char* fallback) {
        const std::string* text = manager ? manager->Translations.Get(key) : nullptr;
        return text ? *text : std::string(fallback);
    };
    return fmt::format("{} {:02}   {} {:02}", word("actualworld", "world"), worldIndex + 1,
                       word("actuallevel", "level"), levelIndex + 1);
}

bool LevelLoader::LevelCanBePlayed() const {
    const std::vector<td::ContentProblem> problems =
        CheckLevelScene(nextScene_, td::Engine::Get().resources());
    // Every problem is logged, not just the first, and a single one is enough to refuse the level.
    for (const td::ContentProblem& problem : problems) td::Debug::LogError(problem.Text());
    return problems.empty();
}

void LevelLoader::ReturnToWorldSelector() {
    td::Debug::LogError(fmt::format("The level scene '{}' cannot be loaded", nextScene_));
    UIScript::LoadSceneByKey(kWorldSelectorKey);
}

td::Routine LevelLoader::LoadAsync() {
    co_await td::WaitForSecondsRealtime{kFirstWaitSeconds};
    ltt_ = Initiate::LooneyToons(nextScene_, false);
    // The reference is looked up again after each wait, because the transition may have gone in
    // the meantime; the loop then ends without showing the button.
    while (LooneyToonsTransition* transition = ltt_.Get()) {
        if (transition->loadFailed()) {
            ReturnToWorldSelector();
            co_return;
        }
        const float progress = ShowProgress(transition->loadProgress());
        co_await td::NextFrame{};
        // Tested after the frame wait, so the full bar is set one frame before the play button
        // appears.
        if (progress >= 1) {
            SetPlayButtonShown(true);
            co_return;
        }
    }
}

float LevelLoader::ShowProgress(float loadProgress) {
    // A held load stops at 0.9, which counts as ready here: 0.45 gives 0.5 and the figure
    // "50/100". The clamp keeps anything above 0.9 at 1.
    const float progress = std::clamp(loadProgress / 0.9f, 0.0f, 1.0f);
    if (td::Slider* bar = slider.Get()) bar->SetValue(progress);
    if (td::Text* figure = progressText.Get()) figure->text = ProgressFigure(progress);
    return progress;
}

void LevelLoader::ConfirmLoad() {
    // A press does nothing while there is no transition to release.
    if (LooneyToonsTransition* transition = ltt_.Get()) transition->BeginAnimating();
}

void LevelLoader::SetPlayButtonShown(bool shown) {
    if (td::Entity* button = playButton.Get()) button->SetActive(shown);
}

}  // namespace game
