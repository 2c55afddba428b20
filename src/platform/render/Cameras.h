#pragma once
// The cameras of the run, in creation order, and the choice of the main one.

#include "platform/core/Object.h"

#include <vector>

namespace td {

class Camera;

class Cameras {
  public:
    Cameras();

    // The first active, enabled camera on an entity tagged "MainCamera"; else the first active,
    // enabled camera; null when there is none.
    Camera* main() const;

    // Called by Camera on its creation and destruction.
    void Add(Camera& camera);
    void Remove(const Camera& camera);

    // Every camera that exists, in creation order (active or not).
    const std::vector<Ref<Camera>>& all() const { return cameras_; }

  private:
    std::vector<Ref<Camera>> cameras_;
};

}  // namespace td
