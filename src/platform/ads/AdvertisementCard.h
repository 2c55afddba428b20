#pragma once
// The local advertising service's full-screen card: a widget canvas above everything else with a
// backdrop that takes every press, a picture, a title and a text from the settings' cards, a
// countdown, and a Skip button that appears when the placement allows skipping. The card is an
// entity kept across scene loads while it is up; the harness can press "Advertisement/Skip".

#include "platform/ads/LocalAdsSettings.h"
#include "platform/core/Entity.h"

#include <functional>

namespace td {

class Text;
class World;

class AdvertisementCard {
  public:
    static constexpr int kSortingOrder = 32000;
    static constexpr const char* kEntityName = "Advertisement";

    void Open(World& world, const LocalAdsSettings& settings, const AdCardSettings& card,
              std::function<void()> onSkip);
    void Close(World& world);
    bool isOpen() const { return static_cast<bool>(root_); }

    // Whole seconds left, as the countdown shows them.
    void ShowSecondsLeft(int seconds);
    void ShowSkip();

  private:
    Ref<Entity> root_;
    Ref<Text> countdown_;
    Ref<Entity> skip_;
    std::string countdownLabel_;
    int shownSeconds_ = -1;
};

}  // namespace td
