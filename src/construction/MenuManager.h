#pragma once
// The build menu: the panel of turret buttons slides up into view when its open button is pressed
// and down out of view when it is closed or a turret kind is picked; the confirm and cancel
// buttons of the build view settle the building cost. The slides run on real time, so the menu
// moves at full speed while the game is paused or slowed.

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenSystem.h"
#include "platform/widgets/RectTransform.h"

#include <functional>

namespace td {
class Registry;
}

namespace game {

class MenuManager : public td::Component {
  public:
    static constexpr float kSlideSeconds = 0.35f;

    td::Ref<td::Entity> openButton;   // hidden while the menu is in view or the build view is open
    td::Ref<td::Entity> closeButton;  // the menu's close control, for the scene's reader
    td::Ref<td::RectTransform> list;  // the sliding panel
    td::Vector3 inScreenPosition;     // local positions of the panel; only y is used
    td::Vector3 outScreenPosition;
    td::Ref<td::AudioSource> audioSource;  // the confirmation sound

    void OpenMenu();
    void CloseMenu();
    // A turret kind was picked: the menu leaves and the open button stays hidden for the build view.
    void CloseMenuAndThenBuild();
    void EnableOpenButton();
    // The end of a match sends a menu that is in view out of it.
    void CloseMenuAtEnd();
    // The confirm and cancel buttons of the build view.
    void ConfirmTurrets();
    void CancelTurrets();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    static void Register(td::Registry& registry);

  private:
    void Slide(float toY, td::Ease ease, std::function<void()> onComplete);
    void HideOpenButton();

    td::TweenId slide = 0;
};

}  // namespace game
