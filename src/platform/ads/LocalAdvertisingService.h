#pragma once
// The local advertising service: the stand-in for an advertising network on platforms that have
// none. It finishes initialising a short real-time delay after Initialize, has the placements of
// its settings ready (unless told otherwise), and shows a placement as a full-screen card of the
// game's own with a countdown; the card lasts the placement's length in real time, and a
// skippable placement offers a Skip button after a few seconds. Each show reports exactly one
// result, on the frame thread, from Update.

#include "platform/ads/AdvertisementCard.h"
#include "platform/ads/AdvertisingService.h"
#include "platform/ads/LocalAdsBehaviour.h"
#include "platform/ads/LocalAdsSettings.h"

#include <optional>
#include <vector>

namespace td {

struct TimeState;
class World;

class LocalAdvertisingService : public AdvertisingService {
  public:
    LocalAdvertisingService(LocalAdsBehaviour behaviour, const TimeState& time, World& world);

    void SetSettings(LocalAdsSettings settings) { settings_ = std::move(settings); }
    const LocalAdsSettings& settings() const { return settings_; }
    LocalAdsBehaviour behaviour() const { return behaviour_; }

    void Initialize(std::string_view gameId, bool testMode) override;
    void SetDebugMode(bool debugMode) override { debugMode_ = debugMode; }
    bool debugMode() const override { return debugMode_; }
    const std::string& gameId() const override { return gameId_; }
    bool testMode() const override { return testMode_; }

    bool isSupported() const override { return behaviour_ != LocalAdsBehaviour::Unsupported; }
    bool isInitialized() const override;
    bool isShowing() const override { return showing_.has_value(); }
    bool IsReady(std::string_view placement) const override;
    void Show(std::string_view placement, ShowOptions options) override;
    // A card whose topic it is shows at the next show, in place of the next card of the rotation.
    void AboutNextShow(std::string_view topic) override { nextTopic_ = topic; }

    void Update() override;

  private:
    struct Showing {
        ShowOptions options;
        double endsAt = 0;
        std::optional<double> skippableAt;
        bool skipPressed = false;
    };
    struct Refused {
        ShowOptions options;
    };

    double now() const;
    ShowResult ScriptedResult() const;
    void AdvanceShowing();
    void EndShowing(ShowResult result);
    void DeliverRefusals();
    // The card of the next topic, or else the next card of the rotation (the cards of no topic).
    const AdCardSettings& NextCard(const std::string& topic);

    LocalAdsBehaviour behaviour_;
    const TimeState& time_;
    World& world_;
    LocalAdsSettings settings_;
    std::string gameId_;
    bool testMode_ = false;
    bool debugMode_ = false;
    std::optional<double> initializedAt_;
    std::optional<Showing> showing_;
    std::vector<Refused> refused_;
    AdvertisementCard card_;
    size_t nextCard_ = 0;
    std::string nextTopic_;
};

}  // namespace td
