/*
 * Makes the user interface components known to one td::Registry by passing it to the static
 * Register of each class in turn.
 */
#include "ui/UIRegistration.h"

#include "ui/AudioManagerScript.h"
#include "ui/AutoDestroyScript.h"
#include "ui/AutoDisableScript.h"
#include "ui/BackKey.h"
#include "ui/ButtonSprites.h"
#include "ui/CameraView.h"
#include "ui/CameraZoom.h"
#include "ui/ClickSound.h"
#include "ui/DestroyAfterSeconds.h"
#include "ui/EventSound.h"
#include "ui/Fader.h"
#include "ui/FirstLevelHints.h"
#include "ui/GameSpeedButton.h"
#include "ui/LabelOutline.h"
#include "ui/LetterCase.h"
#include "ui/LoadTranslatedText.h"
#include "ui/LooneyToonsTransition.h"
#include "ui/MapCursor.h"
#include "ui/ChoicesHelpText.h"
#include "ui/LevelReport.h"
#include "ui/MatchStars.h"
#include "ui/ResumeOffer.h"
#include "ui/SaveNotice.h"
#include "ui/SelectRandomImage.h"
#include "ui/SettingsPanel.h"
#include "ui/StarRow.h"
#include "ui/TurretHelpText.h"
#include "ui/UIScript.h"
#include "ui/VeltoAdsHelper.h"

#include "platform/core/Registry.h"

namespace game {

// Names, fields and operations are stated in the classes' own Register methods, as in UIScript and
// TurretHelpText, not here. Nothing is discovered automatically: a new component needs both its
// include above and a line in this list.
void RegisterUITypes(td::Registry& registry) {
    AutoDestroyScript::Register(registry);
    DestroyAfterSeconds::Register(registry);
    LoadTranslatedText::Register(registry);
    LooneyToonsTransition::Register(registry);
    Fader::Register(registry);
    VeltoAdsHelper::Register(registry);
    // UIScript's operations are also called by name from its own code: CallFuncWithDelay passes
    // "ShowYouWinAd" to td::Registry::Call, so the delayed advertisement after a win depends on
    // this registration too.
    UIScript::Register(registry);
    ResumeOffer::Register(registry);
    GameSpeedButton::Register(registry);
    FirstLevelHints::Register(registry);
    TurretHelpText::Register(registry);
    CameraZoom::Register(registry);
    CameraView::Register(registry);
    ButtonSprites::Register(registry);
    AudioManagerScript::Register(registry);
    AutoDisableScript::Register(registry);
    SelectRandomImage::Register(registry);
    SaveNotice::Register(registry);
    BackKey::Register(registry);
    ClickSound::Register(registry);
    EventSound::Register(registry);
    StarRow::Register(registry);
    MatchStars::Register(registry);
    LevelReport::Register(registry);
    ChoicesHelpText::Register(registry);
    LabelOutline::Register(registry);
    LetterCase::Register(registry);
    SettingsPanel::Register(registry);
    MapCursor::Register(registry);
}

}  // namespace game
