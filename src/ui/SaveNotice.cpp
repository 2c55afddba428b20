/*
 * Shows a text in a box and hides it again through a timed routine, whose id in hiding_ is 0 when
 * none is pending.
 */
#include "ui/SaveNotice.h"

#include "platform/core/Debug.h"
#include "platform/core/Registry.h"

namespace game {

void SaveNotice::Show(const std::string& text) {
    td::Entity* box = panel.Get();
    td::Text* shown = label.Get();
    if (!box || !shown) {
        td::Debug::LogError("The save notice has no panel or label");
        return;
    }
    shown->text = text;
    box->SetActive(true);
    // Without this the older timer would close the new text early: with 6 seconds set, notices at
    // 0 s and 4 s must end at 10 s, not at 6 s.
    if (hiding_ != 0) StopRoutine(hiding_);
    hiding_ = StartRoutine(HideLater());
}

bool SaveNotice::showing() const {
    const td::Entity* box = panel.Get();
    return box && box->activeSelf();
}

td::Routine SaveNotice::HideLater() {
    co_await td::WaitForSecondsRealtime{seconds};
    if (td::Entity* box = panel.Get()) box->SetActive(false);
    hiding_ = 0;
}

void SaveNotice::Register(td::Registry& registry) {
    registry.Component<SaveNotice>("SaveNotice")
        .Field("panel", &SaveNotice::panel)
        .Field("label", &SaveNotice::label)
        .Field("seconds", &SaveNotice::seconds)
        .Property("showing", &SaveNotice::showing);
}

}  // namespace game
