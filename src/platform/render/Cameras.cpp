/*
 * Keeps one handle per camera and picks the main one by scanning them at each call, so tag and
 * enabled changes count at once.
 */
#include "platform/render/Cameras.h"

#include "platform/core/Entity.h"
#include "platform/render/Camera.h"

#include <algorithm>

namespace td {

Cameras::Cameras() {
    cameras_.reserve(8);
}

Camera* Cameras::main() const {
    Camera* firstActive = nullptr;
    for (const Ref<Camera>& ref : cameras_) {
        Camera* camera = ref.Get();
        if (!camera || !camera->IsActiveAndEnabled()) continue;
        // A tagged camera ends the search; an untagged one is only remembered, since a tagged one
        // may follow.
        if (camera->entity().CompareTag("MainCamera")) return camera;
        if (!firstActive) firstActive = camera;
    }
    return firstActive;
}

void Cameras::Add(Camera& camera) {
    if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end())
        cameras_.emplace_back(&camera);
}

void Cameras::Remove(const Camera& camera) {
    // Handles whose camera is already gone are swept out in the same pass.
    std::erase_if(cameras_, [&camera](const Ref<Camera>& ref) { return !ref || ref.Get() == &camera; });
}

}  // namespace td
