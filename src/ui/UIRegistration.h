#pragma once
// Registration of the game UI controller, the advertising helper, translations, camera, transitions and the
// small components.

namespace td {
class Registry;
}

namespace game {

void RegisterUITypes(td::Registry& registry);

}  // namespace game
