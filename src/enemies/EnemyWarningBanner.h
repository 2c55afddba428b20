#pragma once
// The banner that warns of a new kind of enemy: about `secondsAhead` before a kind first appears in
// the level, it names the kind and what stops it (translation keys "enemywarning0" to
// "enemywarning5", by EnemyType) and shows that kind's icon, for `secondsShown` of game time.
// When each kind first comes is read from the level data through the wave director (the entity
// tagged "WaveDirector"); the director's progress re-anchors the prediction at every horde.
//
// The component sits on the banner's entity; child "Text" is the label and child "Icons" holds
// one icon per EnemyType, in order. The banner's children are hidden while nothing is announced.

#include "enemies/EnemyType.h"
#include "enemies/EnemyWaveMaker.h"
#include "enemies/WaveSchedule.h"

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/widgets/Text.h"

#include <cstddef>
#include <optional>

namespace td {
class Registry;
}

namespace game {

class EnemyWarningBanner : public td::Component {
  public:
    static constexpr const char* kDirectorTag = "WaveDirector";

    float secondsAhead = 3;
    float secondsShown = 5;

    // The kind on show, if any.
    std::optional<EnemyType> Shown() const { return shown_; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    static void Register(td::Registry& registry);

  private:
    void FollowCalledRound();
    bool Prepare();
    void Reanchor();
    void Announce(EnemyType type);
    void SetVisible(bool visible);
    int ShownIndex() const { return shown_ ? static_cast<int>(*shown_) : -1; }

    td::Ref<EnemyWaveMaker> director_;
    td::Ref<td::Text> text_;
    td::Ref<td::Entity> icons_;
    WaveSchedule schedule_;
    bool prepared_ = false;
    // Game time at which the level's first horde starts (predicted, then re-anchored on the
    // director's progress).
    double firstHordeAt_ = 0;
    std::optional<std::size_t> anchoredHorde_;
    std::size_t nextAnnouncement_ = 0;  // position in the schedule to look from
    std::optional<EnemyType> shown_;
    double hideAt_ = 0;
};

}  // namespace game
