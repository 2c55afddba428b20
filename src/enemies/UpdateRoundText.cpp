/*
 * Looks up the wave director once at the start, then each frame compares the round, the round
 * count and the translations' generation with those last used, and formats the text again only if
 * one differs.
 */
#include "enemies/UpdateRoundText.h"

#include "app/GameManager.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"

#include <fmt/format.h>

#include <algorithm>

namespace game {

void UpdateRoundText::Start() {
    text_ = GetComponent<td::Text>();
    if (td::Entity* director = td::Engine::Get().world().FindWithTag(kDirectorTag))
        director_ = director->GetComponent<EnemyWaveMaker>();
    TakeWord();
}

void UpdateRoundText::TakeWord() {
    if (const GameManager* manager = GameManager::Instance()) {
        // Without a translation the previous word stays. The generation is noted all the same, so
        // the lookup is not repeated every frame.
        if (const std::string* word = manager->Translations.Get(kRoundKey)) word_ = *word;
        wordGeneration_ = manager->Translations.generation();
    }
}

void UpdateRoundText::Update() {
    const EnemyWaveMaker* director = director_.Get();
    td::Text* label = text_.Get();
    if (!director || !label || !director->levelAsset) return;
    const int rounds = static_cast<int>(director->levelAsset->rounds.size());
    // rIndex counts from 0: -1 gives round 1, and 5 of five rounds stays at 5. The inner max keeps
    // the clamp's bounds in order for a level without rounds.
    const int round = std::clamp(director->rIndex + 1, 1, std::max(rounds, 1));
    const GameManager* manager = GameManager::Instance();
    const bool newWord = manager && manager->Translations.generation() != wordGeneration_;
    if (newWord) TakeWord();  // the player chose another language
    if (round == shownRound_ && rounds == shownRounds_ && !newWord) return;
    shownRound_ = round;
    shownRounds_ = rounds;
    label->text = fmt::format("{} {}/{}", word_, round, rounds);
}

void UpdateRoundText::Register(td::Registry& registry) {
    registry.Component<UpdateRoundText>("UpdateRoundText");
}

}  // namespace game
