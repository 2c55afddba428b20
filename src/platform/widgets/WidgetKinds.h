#pragma once
// The engine kinds of the widget base classes: the event system and the backends walk widget
// trees every frame and recognise these components by a bit instead of a cast.

#include <cstdint>

namespace td::WidgetKind {

inline constexpr uint32_t kGraphic = 1u << 0;
inline constexpr uint32_t kCanvas = 1u << 1;
inline constexpr uint32_t kRectTransform = 1u << 2;
inline constexpr uint32_t kCanvasGroup = 1u << 3;
inline constexpr uint32_t kButton = 1u << 4;

}  // namespace td::WidgetKind
