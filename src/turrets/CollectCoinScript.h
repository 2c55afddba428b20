#pragma once
// A dropped coin: lies where its enemy fell until the player taps it or a coin collector claims
// it, then flies to a point near the top-left corner of the view and credits its points to the
// match when it arrives.

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <cstdint>

namespace td {
class Registry;
}

namespace game {

class CollectCoinScript : public td::Component {
  public:
    static constexpr float kFlightSeconds = 0.5f;
    static constexpr float kTapColliderDelay = 0.05f;
    static constexpr td::Vector3 kDestinationViewportPoint{0.1f, 0.9f, 0};

    // Called by the enemy right after it drops the coin: the coin is worth `points`.
    void SetUp(int points_);
    // Starts the flight; `turrHandler` is the collector that pulls the coin, or none for a tap.
    void GrabCoin(float time = kFlightSeconds, td::Entity* turrHandler = nullptr);
    void SetTurretHandler(td::Entity* turrHandler) { turretHandler = turrHandler; }
    void MoveCoin(td::Vector3 position);
    void DestroyCoin();

    bool IsGrabbed() const { return isGrabbed; }
    // Whether a tap this frame is the coin's: it lies waiting, or this very tap grabbed it. A coin
    // tapped earlier keeps its box for a few frames of its flight but is no longer tapped.
    bool TakesTheTap() const;
    td::Entity* TurretHandler() const { return turretHandler.Get(); }
    std::int32_t Points() const { return points; }
    td::Vector3 TargetPosition() const { return targetPosition; }

    void Start() override;
    void Update() override;

    static void Register(td::Registry& registry);

  private:
    void DisableCollider();
    bool TappedThisFrame() const;

    td::Ref<td::AudioSource> audioSource;
    std::int32_t points = 0;
    td::Vector3 targetPosition;
    bool isGrabbed = false;
    std::int64_t tappedFrame = -1;  // the frame a tap grabbed the coin in
    td::Ref<td::Entity> turretHandler;
};

}  // namespace game
