#pragma once
// The short notice about the save files (another game is running, the saved game could not be
// read, a save failed), shown over every screen and above advertisements for a few seconds of
// real time, so it also shows while the game stands still after a won level. It never takes a
// press. The application manager creates it from its template the first time a notice is due and
// keeps it across scene loads.

#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/widgets/Text.h"

#include <string>

namespace td {
class Registry;
}

namespace game {

class SaveNotice : public td::Component {
  public:
    static constexpr const char* kTemplatePath = "Prefabs/UI/SaveNotice";

    // The box that comes and goes, and the label in it.
    td::Ref<td::Entity> panel;
    td::Ref<td::Text> label;
    float seconds = 6;

    // Shows `text` for `seconds` from now, replacing a notice still up.
    void Show(const std::string& text);
    bool showing() const;

    static void Register(td::Registry& registry);

  private:
    td::Routine HideLater();
    td::RoutineId hiding_ = 0;
};

}  // namespace game
