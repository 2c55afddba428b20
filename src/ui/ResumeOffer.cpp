/*
 * Turns the stored place of an interrupted level into the menu's resume label and passes the
 * player's answer on to the application. ShowOffer does the reading and formatting; it runs at
 * start, and again from Update once the translations have been loaded anew. Both buttons hide the
 * panel before they answer.
 */
#include "ui/ResumeOffer.h"

#include "app/GameManager.h"
#include "app/SessionPlace.h"

#include "platform/core/Application.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/widgets/Text.h"

#include <fmt/format.h>

namespace game {

void ResumeOffer::Start() {
    ShowOffer();
}

void ResumeOffer::ShowOffer() {
    const std::optional<SessionPlace> place = SessionPlace::Parse(td::Application::ResumeOffer());
    const GameManager* manager = GameManager::Instance();
    const std::string* words = manager ? manager->Translations.Get("resumelevel") : nullptr;
    td::Entity* shown = panel.Get();
    td::Text* label = resumeLabel.Get();
    // The panel goes up only with a readable place, the words and a label to hold them. A missing
    // piece hides it, even if it was showing.
    if (shown) shown->SetActive(place && words && label);
    if (!place || !words || !label) return;
    wordsGeneration_ = manager->Translations.generation();
    // The pattern comes from the translation table, so fmt can check it only at run time: a
    // placeholder other than level, round and rounds throws, and the place's own text is shown
    // instead.
    try {
        label->text = fmt::format(fmt::runtime(*words), fmt::arg("level", place->level),
                                  fmt::arg("round", place->round), fmt::arg("rounds", place->rounds));
    } catch (const fmt::format_error&) {
        label->text = place->Text();
    }
}

// The player may pick another language on the settings screen over the menu.
void ResumeOffer::Update() {
    const td::Entity* shown = panel.Get();
    const GameManager* manager = GameManager::Instance();
    // A hidden panel is skipped, so a change of language cannot bring back an offer already
    // answered.
    if (shown && shown->activeSelf() && manager && manager->Translations.generation() != wordsGeneration_)
        ShowOffer();
}

void ResumeOffer::Resume() {
    if (td::Entity* shown = panel.Get()) shown->SetActive(false);
    td::Application::AnswerResumeOffer(true);
}

void ResumeOffer::NewGame() {
    if (td::Entity* shown = panel.Get()) shown->SetActive(false);
    td::Application::AnswerResumeOffer(false);
}

void ResumeOffer::OnApplicationQuit() {
    quitting_ = true;
}

// The menu is left without an answer: the interrupted level is left too. Quitting the game from
// the menu keeps the offer for the next start.
void ResumeOffer::OnDestroy() {
    if (!quitting_) td::Application::AnswerResumeOffer(false);
}

void ResumeOffer::Register(td::Registry& registry) {
    registry.Component<ResumeOffer>("ResumeOffer")
        .Field("panel", &ResumeOffer::panel)
        .Field("resumeLabel", &ResumeOffer::resumeLabel)
        .Operation("Resume", &ResumeOffer::Resume)
        .Operation("NewGame", &ResumeOffer::NewGame);
}

}  // namespace game
