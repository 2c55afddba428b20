/*
 * Fills the labels of the match report from the running match and its build grid. Enabling the
 * component fills everything once; after that, each Update reads the match figures into a fresh
 * Match and rewrites their labels only if it differs from shown_, the copy last written. The
 * turret rows are not part of that comparison, so they keep what they showed when the panel came
 * up. In a Match, -1 means the figure could not be read.
 */
#include "ui/LevelReport.h"

#include "app/GameManager.h"
#include "construction/ButtonTurretSetter.h"
#include "enemies/EnemyWaveMaker.h"
#include "match/EnemyWavesGameMode.h"
#include "match/GameMode.h"
#include "turrets/TurretBase.h"

#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace game {

namespace {

void Write(const td::Ref<td::Text>& label, std::string text) {
    if (td::Text* shown = label.Get()) shown->text = std::move(text);
}

// A row without that child, or a child without a Text, is left as it is.
void WriteChild(td::Entity& row, const char* child, std::string text) {
    td::Entity* cell = row.Find(child);
    if (td::Text* label = cell ? cell->GetComponent<td::Text>() : nullptr) label->text = std::move(text);
}

// Falls back to the key itself when there is no manager, the key is empty or the translations lack
// it, so a gap shows up as readable text.
std::string Translated(const std::string& key) {
    const GameManager* manager = GameManager::Instance();
    const std::string* text = manager && !key.empty() ? manager->Translations.Get(key) : nullptr;
    return text ? *text : key;
}

// Rounds to the nearest whole number, halves away from zero: 12.5 gives "13".
std::string Whole(float amount) {
    return fmt::format("{}", static_cast<long long>(std::lround(amount)));
}

// The built turrets of the match, the most damage first (the build order among equals).
std::vector<const TurretBase*> BuiltTurrets() {
    std::vector<const TurretBase*> built;
    const td::Entity* holder = td::Engine::Get().world().FindByPath(LevelReport::kGridPath);
    const auto* grid = holder ? holder->GetComponent<ButtonTurretSetter>() : nullptr;
    if (!grid) return built;
    for (const td::Ref<td::Entity>& turret : grid->TurretList()) {
        // Empty references and turrets in a state other than Active are left out of the report.
        const auto* behaviour = turret ? turret->GetComponent<TurretBase>() : nullptr;
        if (behaviour && behaviour->CurrentState() == TurretBase::State::Active) built.push_back(behaviour);
    }
    std::stable_sort(built.begin(), built.end(), [](const TurretBase* a, const TurretBase* b) {
        return a->DamageDealt() > b->DamageDealt();
    });
    return built;
}

}  // namespace

std::string LevelReport::ClockText(double seconds) {
    // The fraction is cut off and negative times count as zero: 245.9 becomes 245 and reads
    // "4:05". Minutes are not split into hours, so 3600 reads "60:00".
    const long long whole = std::max(0LL, static_cast<long long>(seconds));
    return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

void LevelReport::OnEnable() {
    shown_ = {};
    FillMatch();
    FillTurrets();
}

void LevelReport::Update() {
    // Time is held in whole seconds, so the passing of time alone causes a rewrite only when the
    // second changes.
    if (!(ReadMatch() == shown_)) FillMatch();
}

LevelReport::Match LevelReport::ReadMatch() {
    Match now;
    const auto* match = GameMode::InstanceAs<TurretDefenseGameMode>();
    if (!match) return now;
    now.collected = match->coinsCollected;
    now.spent = match->coinsSpent;
    now.left = match->coins;
    // Lives are counted only in the enemy waves mode; in another mode this stays -1 and FillMatch
    // leaves the label alone.
    if (const auto* waves = dynamic_cast<const EnemyWavesGameMode*>(match)) now.livesLost = waves->livesLost;
    now.seconds = static_cast<long long>(std::max(0.0, match->MatchSeconds()));
    const td::Entity* holder = td::Engine::Get().world().FindWithTag(kDirectorTag);
    const auto* director = holder ? holder->GetComponent<EnemyWaveMaker>() : nullptr;
    if (director && director->levelAsset) {
        now.rounds = static_cast<int>(director->levelAsset->rounds.size());
        // rIndex counts from 0, the label from 1. An index of -1 still reads as round 1, and one
        // past the end reads as the last round. The inner max keeps the upper bound from dropping
        // below 1 when the level has no rounds, which std::clamp does not allow.
        now.round = std::clamp(director->rIndex + 1, 1, std::max(now.rounds, 1));
    }
    return now;
}

void LevelReport::FillMatch() {
    shown_ = ReadMatch();
    if (shown_.left < 0 && shown_.collected < 0) return;  // no match
    Write(coinsCollected, fmt::format("{}", shown_.collected));
    Write(coinsSpent, fmt::format("{}", shown_.spent));
    Write(coinsLeft, fmt::format("{}", shown_.left));
    if (shown_.livesLost >= 0) Write(livesLost, fmt::format("{}", shown_.livesLost));
    Write(time, ClockText(static_cast<double>(shown_.seconds)));
    if (shown_.rounds >= 0) Write(rounds, fmt::format("{}/{}", shown_.round, shown_.rounds));
}

void LevelReport::FillTurrets() const {
    const std::vector<const TurretBase*> built = BuiltTurrets();
    if (td::Text* none = noTurrets.Get()) none->entity().SetActive(built.empty());
    // With more turrets than rows the last row sums up those left over.
    const size_t slots = rows.size();
    // With 5 rows and 7 turrets, 4 are listed and the fifth row sums up the other 3; with 5
    // turrets or fewer, each gets its own row.
    const size_t listed = built.size() > slots && slots > 0 ? slots - 1 : built.size();
    for (size_t i = 0; i < slots; ++i) {
        td::Entity* row = rows[i].Get();
        if (!row) continue;
        const bool used = i < listed || (i == listed && built.size() > listed);
        row->SetActive(used);
        if (!used) continue;
        if (i < listed) {
            const TurretBase& turret = *built[i];
            WriteChild(*row, "Name", Translated(turret.nameKey));
            // Tier() counts from 0 and the unupgraded turret is a tier too: a new turret with 2
            // upgrades reads "1/3".
            WriteChild(*row, "Tier", fmt::format("{}/{}", turret.Tier() + 1, turret.upgrades.size() + 1));
            WriteChild(*row, "Kills", fmt::format("{}", turret.Kills()));
            WriteChild(*row, "Damage", Whole(turret.DamageDealt()));
            continue;
        }
        int kills = 0;
        float damage = 0;
        for (size_t rest = listed; rest < built.size(); ++rest) {
            kills += built[rest]->Kills();
            damage += built[rest]->DamageDealt();
        }
        // The pattern is translated text, so it is parsed at run time and may use {count}. A
        // malformed one throws, and the row then shows a plain "+3".
        const std::string pattern = Translated("reportmore");
        std::string name;
        try {
            name = fmt::format(fmt::runtime(pattern), fmt::arg("count", built.size() - listed));
        } catch (const fmt::format_error&) {
            name = fmt::format("+{}", built.size() - listed);
        }
        WriteChild(*row, "Name", std::move(name));
        WriteChild(*row, "Tier", "");
        WriteChild(*row, "Kills", fmt::format("{}", kills));
        WriteChild(*row, "Damage", Whole(damage));
    }
}

void LevelReport::Register(td::Registry& registry) {
    registry.Component<LevelReport>("LevelReport")
        .Field("rows", &LevelReport::rows)
        .Field("coinsCollected", &LevelReport::coinsCollected)
        .Field("coinsSpent", &LevelReport::coinsSpent)
        .Field("coinsLeft", &LevelReport::coinsLeft)
        .Field("livesLost", &LevelReport::livesLost)
        .Field("rounds", &LevelReport::rounds)
        .Field("time", &LevelReport::time)
        .Field("noTurrets", &LevelReport::noTurrets);
}

}  // namespace game
