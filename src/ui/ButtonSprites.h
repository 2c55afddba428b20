#pragma once
// The two pictures of a sound button and the image that shows them: `on` while the sound plays,
// `off` while it is muted. Plain data, set in the scene with its owner.

#include "platform/core/Object.h"
#include "platform/render/SpriteRef.h"

namespace td {
class Image;
class Registry;
}  // namespace td

namespace game {

struct ButtonSprites {
    td::Ref<td::Image> image;
    td::SpriteRef on;
    td::SpriteRef off;

    // False when there is no image to show the state in.
    bool Show(bool soundOn) const;

    static void Register(td::Registry& registry);
};

}  // namespace game
