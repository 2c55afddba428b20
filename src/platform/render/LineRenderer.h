#pragma once
// A polyline drawn in the world: a width and a colour that run from the first point to the last.
// Points are in world space, or in the entity's local space when useWorldSpace is off.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <vector>

namespace td {

class LineRenderer : public Component {
  public:
    std::vector<Vector3> positions = std::vector<Vector3>(2);
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool useWorldSpace = true;
    int sortingOrder = 0;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // Grows or shrinks the list; new points are at the origin.
    void SetPositionCount(int count);
    // An index outside the list is an error in the debug log and changes nothing.
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const;
    // A point in world space, whichever space the points are kept in.
    Vector3 WorldPosition(int index) const;

  private:
    bool ValidIndex(int index, const char* operation) const;
};

}  // namespace td
