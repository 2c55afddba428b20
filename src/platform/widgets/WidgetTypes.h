#pragma once
// Registration of the widget components, their records and enumerations.

namespace td {

class Registry;

void RegisterWidgetTypes(Registry& registry);

}  // namespace td
