/*
 * Plays the part of an advertising network with a timed card of the game's own. Show either opens
 * a card and records when it ends, or queues a refusal; no result is reported from inside it.
 * Update then delivers the queued refusals, advances the countdown and ends the show by a Skip
 * press or by time. All times are absolute moments on the real-time clock, compared with a
 * tolerance of 1e-9 so that rounding does not cost an extra frame.
 */
#include "platform/ads/LocalAdvertisingService.h"

#include "platform/core/Debug.h"
#include "platform/core/Time.h"

#include <cmath>
#include <utility>

namespace td {

LocalAdvertisingService::LocalAdvertisingService(LocalAdsBehaviour behaviour, const TimeState& time,
                                                 World& world)
    : behaviour_(behaviour), time_(time), world_(world) {}

double LocalAdvertisingService::now() const {
    return time_.realtime;
}

void LocalAdvertisingService::Initialize(std::string_view gameId, bool testMode) {
    if (!isSupported()) {
        Debug::LogWarning("The local advertising service is not supported here; Initialize does nothing");
        return;
    }
    // A repeated call changes nothing: the first game id, test mode and deadline stay.
    if (initializedAt_) return;
    gameId_ = std::string(gameId);
    testMode_ = testMode;
    // The delay is taken from the settings held now; settings set later do not move this moment.
    initializedAt_ = now() + settings_.initializationSeconds;
}

bool LocalAdvertisingService::isInitialized() const {
    return initializedAt_ && now() + 1e-9 >= *initializedAt_;
}

bool LocalAdvertisingService::IsReady(std::string_view placement) const {
    if (!isInitialized() || isShowing() || behaviour_ == LocalAdsBehaviour::NotReady) return false;
    return settings_.FindPlacement(placement) != nullptr;
}

void LocalAdvertisingService::Show(std::string_view placement, ShowOptions options) {
    // Taken before the readiness check, so a refused show uses up its topic too and cannot pass it
    // on to a later one.
    const std::string topic = std::exchange(nextTopic_, {});
    const AdPlacementSettings* settings = settings_.FindPlacement(placement);
    if (!IsReady(placement) || settings == nullptr) {
        refused_.push_back({std::move(options)});
        return;
    }
    Showing showing{std::move(options), now() + settings->seconds, std::nullopt, false};
    if (settings->skipAfterSeconds) showing.skippableAt = now() + *settings->skipAfterSeconds;
    showing_ = std::move(showing);
    const AdCardSettings& card = NextCard(topic);
    // The button only leaves a note for the next Update, so the card is not closed from inside its
    // own callback.
    card_.Open(world_, settings_, card, [this] {
        if (showing_) showing_->skipPressed = true;
    });
    card_.ShowSecondsLeft(static_cast<int>(std::ceil(settings->seconds)));
}

const AdCardSettings& LocalAdvertisingService::NextCard(const std::string& topic) {
    const std::vector<AdCardSettings>& cards = settings_.cards;
    if (!topic.empty()) {
        for (const AdCardSettings& card : cards) {
            if (card.topic == topic) return card;
        }
    }
    // Looks at each card at most once and passes over those with a topic. With cards A, B (has a
    // topic) and C, successive shows give A, C, A. The counter is kept between shows, so the
    // rotation goes on where it stopped.
    for (size_t tried = 0; tried < cards.size(); ++tried) {
        const AdCardSettings& card = cards[nextCard_++ % cards.size()];
        if (card.topic.empty()) return card;
    }
    return cards[nextCard_++ % cards.size()];  // every card has a topic: all take turns
}

ShowResult LocalAdvertisingService::ScriptedResult() const {
    switch (behaviour_) {
        case LocalAdsBehaviour::Skip:
            return ShowResult::Skipped;
        case LocalAdsBehaviour::Finish:
            return ShowResult::Finished;
        // Fail is the behaviour that gets here: under NotReady and Unsupported IsReady is false,
        // so no show begins.
        default:
            return ShowResult::Failed;
    }
}

void LocalAdvertisingService::Update() {
    DeliverRefusals();
    if (showing_) AdvanceShowing();
}

void LocalAdvertisingService::AdvanceShowing() {
    // Looked at before the time, so a press counts as Skipped even if the card has run out by this
    // Update, whatever the scripted behaviour.
    if (showing_->skipPressed) {
        EndShowing(ShowResult::Skipped);
        return;
    }
    const double left = showing_->endsAt - now();
    if (left <= 1e-9) {
        EndShowing(ScriptedResult());
        return;
    }
    // Rounds up, so 2.3 seconds left shows 3. The small subtraction keeps a hair over 3 from
    // showing 4.
    card_.ShowSecondsLeft(static_cast<int>(std::ceil(left - 1e-9)));
    if (showing_->skippableAt && now() + 1e-9 >= *showing_->skippableAt) card_.ShowSkip();
}

void LocalAdvertisingService::EndShowing(ShowResult result) {
    card_.Close(world_);
    // The callback may show the next advertisement at once.
    ShowOptions options = std::move(showing_->options);
    // The options are moved out first because the reset destroys them, and the reset precedes the
    // callback because IsReady refuses while a show is on.
    showing_.reset();
    DeliverResult(options, result);
}

void LocalAdvertisingService::DeliverRefusals() {
    if (refused_.empty()) return;
    // Taken out of the member first, because a callback may call Show and be refused again; that
    // refusal joins the emptied list and waits for the next Update instead of disturbing this
    // loop.
    std::vector<Refused> due = std::move(refused_);
    refused_.clear();
    for (Refused& refusal : due) {
        DeliverResult(refusal.options, ShowResult::Failed);
    }
}

}  // namespace td
