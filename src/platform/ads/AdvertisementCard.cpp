/*
 * Builds the advertisement's widgets under one root entity and updates the few that change while
 * it is up. Open creates the tree and keeps references to the root, the countdown text and the
 * Skip entity. ShowSecondsLeft and ShowSkip work through those references and leave the widgets
 * alone when they are gone. Close destroys the root and clears the references, after which the
 * card can be opened again.
 */
#include "platform/ads/AdvertisementCard.h"

#include "platform/core/World.h"
#include "platform/render/SpriteRef.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"

#include <fmt/format.h>

namespace td {
namespace {

// Where a widget sits in its parent. Anchors {0,0} to {1,1} with a zero sizeDelta cover the whole
// parent, as for the backdrop; two equal anchors pin the widget to one point, with sizeDelta as
// its size and position as the offset from there.
struct Placement {
    Vector2 anchorMin;
    Vector2 anchorMax;
    Vector2 sizeDelta;
    Vector2 position;
};

Entity& MakeWidget(World& world, Entity& parent, const char* name, const Placement& placement) {
    Entity* entity = world.CreateEntity(name, &parent);
    auto* rect = entity->AddComponent<RectTransform>();
    rect->anchorMin = placement.anchorMin;
    rect->anchorMax = placement.anchorMax;
    rect->sizeDelta = placement.sizeDelta;
    rect->SetAnchoredPosition(placement.position);
    return *entity;
}

Text& MakeText(World& world, Entity& parent, const char* name, const Placement& placement,
               const std::string& text, int fontSize, Color color) {
    auto* label = MakeWidget(world, parent, name, placement).AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = TextAnchor::MiddleCenter;
    // Labels take no presses, so the one that fills the Skip button leaves them to the button's
    // own image.
    label->raycastTarget = false;
    return *label;
}

}  // namespace

void AdvertisementCard::Open(World& world, const LocalAdsSettings& settings, const AdCardSettings& card,
                             std::function<void()> onSkip) {
    Entity* root = world.CreateEntity(kEntityName);
    world.DontDestroyOnLoad(root);
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    root->AddComponent<RectTransform>();
    root_ = root;
    countdownLabel_ = settings.countdownLabel;
    // No real count is -1, so the first ShowSecondsLeft after opening writes its text even when
    // the number equals the last one shown by an earlier card.
    shownSeconds_ = -1;

    // The backdrop takes every press, so nothing under the card can be pressed while it is up.
    auto* backdrop = MakeWidget(world, *root, "Backdrop", {{0, 0}, {1, 1}, {0, 0}, {}}).AddComponent<Image>();
    backdrop->color = settings.backgroundColor;
    // A card without a picture gets no Picture widget at all, rather than an empty image.
    if (!card.picture.empty()) {
        auto* picture = MakeWidget(world, *root, "Picture", {{0.5f, 0.5f}, {0.5f, 0.5f}, {300, 300}, {0, 90}})
                            .AddComponent<Image>();
        picture->sprite = SpriteRef::Load(world.services(), card.picture);
        picture->preserveAspect = true;
        picture->raycastTarget = false;
    }
    MakeText(world, *root, "Title", {{0.5f, 1}, {0.5f, 1}, {1100, 80}, {0, -70}}, card.title, 48,
             settings.textColor);
    MakeText(world, *root, "Message", {{0.5f, 0}, {0.5f, 0}, {1100, 160}, {0, 170}}, card.text, 30,
             settings.textColor);
    countdown_ = &MakeText(world, *root, "Countdown", {{1, 1}, {1, 1}, {360, 60}, {-200, -40}}, "", 28,
                           settings.textColor);

    Entity& skip = MakeWidget(world, *root, "Skip", {{1, 0}, {1, 0}, {220, 80}, {-140, 60}});
    auto* button = skip.AddComponent<Image>();
    if (!settings.skipButtonSprite.empty())
        button->sprite = SpriteRef::Load(world.services(), settings.skipButtonSprite);
    // A press only runs onSkip. Nothing here takes the card down, so that is left to whoever calls
    // Close.
    skip.AddComponent<Button>()->AddListener(std::move(onSkip));
    MakeText(world, skip, "Label", {{0, 0}, {1, 1}, {0, 0}, {}}, settings.skipLabel, 32, Color::Black());
    // Built in full but hidden; ShowSkip only has to activate it.
    skip.SetActive(false);
    skip_ = &skip;
}

void AdvertisementCard::Close(World& world) {
    // The root may already be gone. The references are cleared either way, so calling Close twice
    // does no harm.
    if (Entity* root = root_.Get()) world.Destroy(root);
    root_.Reset();
    countdown_.Reset();
    skip_.Reset();
}

void AdvertisementCard::ShowSecondsLeft(int seconds) {
    // Can be called every frame: the text is rebuilt only when the number changes. A label "Wait"
    // with 5 seconds reads "Wait 5".
    if (seconds == shownSeconds_) return;
    shownSeconds_ = seconds;
    if (Text* countdown = countdown_.Get()) countdown->text = fmt::format("{} {}", countdownLabel_, seconds);
}

void AdvertisementCard::ShowSkip() {
    // Repeated calls do nothing once the button is active.
    if (Entity* skip = skip_.Get(); skip && !skip->activeSelf()) skip->SetActive(true);
}

}  // namespace td
