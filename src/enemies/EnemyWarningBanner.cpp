/*
 * Predicts when each new kind of enemy arrives and shows its warning shortly before. Start finds
 * the label, the icons and the wave director; Update then builds the schedule once, corrects it
 * against the director's progress, hides an expired warning and announces the next one that is
 * due. Schedule times count from the first horde, and firstHordeAt_ converts them to game time, so
 * moving that one value shifts every prediction.
 */
#include "enemies/EnemyWarningBanner.h"

#include "app/GameManager.h"

#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"

#include <fmt/format.h>

namespace game {

namespace {

// The countdown shows six labels, each fading in and out at the director's fade speed.
constexpr float kCountDownFades = 2.0f * (EnemyWaveMaker::kCountDownFrom + 1);

}  // namespace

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
    if (!director || !director->levelAsset) return false;
    schedule_ = WaveSchedule(*director->levelAsset, director->waitTimeHorde);
    const float fadeSpeed = director->fadeCountDownSpeed > 0 ? director->fadeCountDownSpeed : 1;
    // The first guess, before any horde has run: at fade speed 1 the countdown takes 12 s and the
    // wait after it 2 s, so the first horde is expected 14 s from now.
    firstHordeAt_ =
        td::Time::timeAsDouble() + kCountDownFades / fadeSpeed + EnemyWaveMaker::kWaitBeforeFirstRound;
    prepared_ = true;
    return true;
}

// Once a horde is spawning, the rest of the level is predicted from its actual start.
void EnemyWarningBanner::Reanchor() {
    const EnemyWaveMaker* director = director_.Get();
    // Between rounds the director's rIndex has already moved on while hIndex still holds the old
    // round's end, so the pair names a real horde only while this flag is set.
    if (!director->hordeRunning) return;
    const std::optional<std::size_t> running = schedule_.IndexOf(director->rIndex, director->hIndex);
    if (!running || running == anchoredHorde_) return;
    anchoredHorde_ = running;
    // A horde scheduled at 30 s that is seen running at game time 47 puts the first horde at 17.
    // The anchoredHorde_ test lets this happen once per horde, or the prediction would drift later
    // with every frame.
    firstHordeAt_ = td::Time::timeAsDouble() - schedule_.Starts()[*running].seconds;
}

void EnemyWarningBanner::Update() {
    if (!Prepare()) return;
    Reanchor();
    const double now = td::Time::timeAsDouble();
    if (shown_ && now >= hideAt_) {
        shown_.reset();
        SetVisible(false);
    }
    const std::vector<WaveSchedule::Start>& starts = schedule_.Starts();
    while (nextAnnouncement_ < starts.size() && !starts[nextAnnouncement_].firstOfKind) ++nextAnnouncement_;
    if (nextAnnouncement_ >= starts.size()) return;
    const WaveSchedule::Start& coming = starts[nextAnnouncement_];
    // With the first horde at 14, a kind due 20 s after it and secondsAhead at 3, the warning
    // appears at 31.
    if (now < firstHordeAt_ + coming.seconds - secondsAhead) return;
    ++nextAnnouncement_;
    Announce(coming.enemyType);
}

void EnemyWarningBanner::Announce(EnemyType type) {
    // Set before SetVisible, which picks the icon from it. Without a manager or a translation the
    // label keeps its earlier text and the icon still shows.
    shown_ = type;
    hideAt_ = td::Time::timeAsDouble() + secondsShown;
    if (td::Text* label = text_.Get()) {
        const GameManager* manager = GameManager::Instance();
        const std::string key = fmt::format("enemywarning{}", static_cast<int>(type));
        if (const std::string* text = manager ? manager->Translations.Get(key) : nullptr) label->text = *text;
    }
    SetVisible(true);
}

void EnemyWarningBanner::SetVisible(bool visible) {
    for (td::Entity* child : entity().children()) child->SetActive(visible);
    if (td::Entity* icons = icons_.Get()) {
        int index = 0;
        // The index counts up only while visible is true; when hiding, every icon is switched off
        // without being counted. For EnemyType03 only the third icon, index 2, is activated.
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
