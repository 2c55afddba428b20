#pragma once
// Registration of the render components, their records and enumerations.

namespace td {

class Registry;

void RegisterRenderTypes(Registry& registry);

}  // namespace td
