/*
 * Takes a coin from its drop to the credit of its points. SetUp fixes the worth, the sound and the
 * destination, and so has to run before GrabCoin, which starts a tween from the current position
 * to that destination. The tween drives MoveCoin on its updates and DestroyCoin at its end, where
 * the points are paid. Update starts the flight for a tap, while a collector calls GrabCoin
 * itself; isGrabbed ends the tap checks in both cases.
 */
#include "turrets/CollectCoinScript.h"

#include "match/GameMode.h"
#include "match/TurretDefenseGameMode.h"

#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"
#include "platform/tween/TweenSystem.h"

namespace game {

void CollectCoinScript::SetUp(int points_) {
    points = points_;
    audioSource = GetComponent<td::AudioSource>();
    // Fixed when the coin drops: moving the camera later does not move the destination.
    if (const td::Camera* camera = td::Engine::Get().cameras().main()) {
        td::Vector3 viewport = kDestinationViewportPoint;
        // The viewport point needs a depth, taken as the coin's distance from the camera along z:
        // a coin at 0 and a camera at -10 give 10.
        viewport.z = entity().position().z - camera->entity().position().z;
        targetPosition = camera->ViewportToWorldPoint(viewport);
    } else {
        // Without a main camera the coin flies to its own place, so it still completes its flight
        // and pays its points.
        targetPosition = entity().position();
    }
    isGrabbed = false;
}

void CollectCoinScript::Start() {
    // The first child (the drop effect) stays where the coin fell.
    if (entity().childCount() > 0) entity().GetChild(0)->SetParent(nullptr, true);
}

bool CollectCoinScript::TappedThisFrame() const {
    return td::Input::GetMouseButtonDown(0) ||
           (td::Input::touchCount() > 0 && td::Input::GetTouch(0).phase == td::TouchPhase::Began);
}

void CollectCoinScript::Update() {
    if (isGrabbed || !TappedThisFrame()) return;
    const td::Camera* camera = td::Engine::Get().cameras().main();
    if (!camera) return;
    // A touch takes precedence over the mouse position when both are present.
    const td::Vector2 screen =
        td::Input::touchCount() > 0 ? td::Input::GetTouch(0).position : td::Input::mousePosition();
    const td::Vector2 world = camera->ScreenToWorldPoint(td::Vector3(screen)).xy();
    td::Physics2D& physics = td::Engine::Get().physics();
    const td::Collider2D* hit = physics.OverlapPoint(world, physics.GetMask({"Coin"}));
    // Each waiting coin makes this query itself, so it must react only when the collider found is
    // its own.
    if (hit && &hit->entity() == &entity()) {
        // Remembering the frame lets TakesTheTap answer yes for the rest of this frame although
        // isGrabbed is already true.
        tappedFrame = td::Time::frameCount();
        GrabCoin(kFlightSeconds, nullptr);
    }
}

bool CollectCoinScript::TakesTheTap() const {
    return !isGrabbed || tappedFrame == td::Time::frameCount();
}

// Callers make sure the coin is not yet grabbed, as Update does, because this method starts a new
// tween without checking.
void CollectCoinScript::GrabCoin(float time, td::Entity* turrHandler) {
    if (td::AudioSource* sound = audioSource.Get()) sound->Play();
    td::Engine::Get()
        .tweens()
        .Value(entity(), entity().position(), targetPosition, time)
        .SetEase(td::Ease::OutCirc)
        .OnUpdate([this](td::Vector3 position) { MoveCoin(position); })
        .OnComplete([this] { DestroyCoin(); });
    turretHandler = turrHandler;
    isGrabbed = true;
    // A coin claimed by a collector loses its box at once, so it can no longer be tapped. A tapped
    // one keeps it for another 0.05 seconds.
    if (turrHandler) {
        DisableCollider();
    } else {
        Invoke("DisableCollider", kTapColliderDelay);
    }
}

void CollectCoinScript::DisableCollider() {
    if (auto* collider = GetComponent<td::BoxCollider2D>()) collider->SetEnabled(false);
}

void CollectCoinScript::MoveCoin(td::Vector3 position) {
    entity().SetPosition(position);
}

// Paying happens on arrival and not on the grab. Without a turret defense game mode the points are
// not credited, but the coin is still removed.
void CollectCoinScript::DestroyCoin() {
    if (auto* gameMode = GameMode::InstanceAs<TurretDefenseGameMode>()) {
        gameMode->AddCoins(points);
    } else {
        td::Debug::LogError("No GameMode");
    }
    td::Engine::Get().world().Destroy(&entity());
}

void CollectCoinScript::Register(td::Registry& registry) {
    registry.Component<CollectCoinScript>("CollectCoinScript")
        .Property("points", &CollectCoinScript::Points)
        .Property("targetPosition", &CollectCoinScript::TargetPosition)
        .Property("isGrabbed", &CollectCoinScript::IsGrabbed)
        .Operation("DisableCollider", &CollectCoinScript::DisableCollider)
        .Reusable();
}

}  // namespace game
