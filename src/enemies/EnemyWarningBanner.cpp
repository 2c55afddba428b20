/*
 * Announces each new enemy kind shortly before it is due. Prepare builds a schedule from the
 * director's level, with times counted from the first horde, and `firstHordeAt_` places that
 * schedule on the game clock. Reanchor and FollowCalledRound shift only this one value, while
 * Update walks the schedule forward and shows or hides the banner.
 */
#include "enemies/EnemyWarningBanner.h"

#include "app/GameManager.h"
#include "match/GameEventSystem.h"

#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"

#include <fmt/format.h>

namespace game {

// A call missed while disabled is made up for by Reanchor once it sees a horde running.
void EnemyWarningBanner::OnEnable() {
    GameEventSystem::OnRoundCalled.Subscribe<&EnemyWarningBanner::FollowCalledRound>(*this);
}

void EnemyWarningBanner::OnDisable() {
    GameEventSystem::OnRoundCalled.Unsubscribe<&EnemyWarningBanner::FollowCalledRound>(*this);
}

void EnemyWarningBanner::Start() {
    if (td::Entity* label = entity().Find("Text")) text_ = label->GetComponent<td::Text>();
    icons_ = entity().Find("Icons");
    if (td::Entity* director = td::Engine::Get().world().FindWithTag(kDirectorTag))
        director_ = director->GetComponent<EnemyWaveMaker>();
    SetVisible(false);
}

// The director loads its level before its first frame: the schedule is made once it has.
bool EnemyWarningBanner::Prepare() {
    if (prepared_) return true;
    const EnemyWaveMaker* director = director_.Get();
    // Update comes back every frame until the level is there.
    if (!director || !director->levelAsset) return false;
    schedule_ = WaveSchedule(*director->levelAsset, director->waitTimeHorde);
    firstHordeAt_ =
        td::Time::timeAsDouble() + director->CountDownSeconds() + EnemyWaveMaker::kWaitBeforeFirstRound;
    prepared_ = true;
    return true;
}

// Once a horde is spawning, the rest of the level is predicted from its actual start.
void EnemyWarningBanner::Reanchor() {
    const EnemyWaveMaker* director = director_.Get();
    if (!director->hordeRunning) return;
    const std::optional<std::size_t> running = schedule_.IndexOf(director->rIndex, director->hIndex);
    // Anchors once per horde. Repeating it while the same horde spawns would push the prediction
    // later with every frame.
    if (!running || running == anchoredHorde_) return;
    anchoredHorde_ = running;
    // A horde scheduled at 40 seconds and seen running at 52 puts the first horde at 12; a kind
    // scheduled at 60 is then due at 72 and, with 3 seconds ahead, announced at 69.
    firstHordeAt_ = td::Time::timeAsDouble() - schedule_.Starts()[*running].seconds;
}

// A called round starts now: the rest of the level comes that much sooner.
void EnemyWarningBanner::FollowCalledRound() {
    if (!Prepare()) return;
    // This relies on the event arriving while CallableRound still names the round being called.
    const std::optional<std::size_t> called = schedule_.IndexOf(director_->CallableRound(), 0);
    if (!called) return;
    firstHordeAt_ = td::Time::timeAsDouble() - schedule_.Starts()[*called].seconds;
}

void EnemyWarningBanner::Update() {
    if (!Prepare()) return;
    Reanchor();
    const double now = td::Time::timeAsDouble();
    // Hiding comes before the search, so a banner announced in this same frame stays up.
    if (shown_ && now >= hideAt_) {
        shown_.reset();
        SetVisible(false);
    }
    const std::vector<WaveSchedule::Start>& starts = schedule_.Starts();
    while (nextAnnouncement_ < starts.size() && !starts[nextAnnouncement_].firstOfKind) ++nextAnnouncement_;
    if (nextAnnouncement_ >= starts.size()) return;
    const WaveSchedule::Start& coming = starts[nextAnnouncement_];
    // The position does not move while waiting, so the entry is tested again next frame against a
    // possibly shifted start.
    if (now < firstHordeAt_ + coming.seconds - secondsAhead) return;
    ++nextAnnouncement_;
    Announce(coming.enemyType);
}

void EnemyWarningBanner::Announce(EnemyType type) {
    // Has to be set before SetVisible, which picks the icon from it.
    shown_ = type;
    hideAt_ = td::Time::timeAsDouble() + secondsShown;
    if (td::Text* label = text_.Get()) {
        const GameManager* manager = GameManager::Instance();
        const std::string key = fmt::format("enemywarning{}", static_cast<int>(type));
        // Without a manager or a translation the label keeps its text.
        if (const std::string* text = manager ? manager->Translations.Get(key) : nullptr) label->text = *text;
    }
    SetVisible(true);
}

void EnemyWarningBanner::SetVisible(bool visible) {
    for (td::Entity* child : entity().children()) child->SetActive(visible);
    if (td::Entity* icons = icons_.Get()) {
        int index = 0;
        // Kind 2 lights the third icon; when hiding, every icon is switched off.
        for (td::Entity* icon : icons->children()) icon->SetActive(visible && index++ == ShownIndex());
    }
}

void EnemyWarningBanner::Register(td::Registry& registry) {
    registry.Component<EnemyWarningBanner>("EnemyWarningBanner")
        .Field("secondsAhead", &EnemyWarningBanner::secondsAhead)
        .Field("secondsShown", &EnemyWarningBanner::secondsShown)
        .Property("shown", &EnemyWarningBanner::ShownIndex);
}

}  // namespace game
