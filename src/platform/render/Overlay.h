#pragma once
// The immediate-mode overlay pass: components draw in their OnGUI, and the backend draws the
// commands recorded this frame over everything else, in order. BeginFrame (just before the pass)
// clears the commands and resets the drawing colour to white.
//
// Overlay rects are in screen pixels with the origin at the TOP-LEFT corner, y down, as
// immediate-mode GUIs measure them (unlike Input, Camera and the widgets, which use bottom-left).

#include "platform/core/Math.h"
#include "platform/render/SpriteRef.h"

#include <vector>

namespace td {

struct OverlayCommand {
    enum class Kind { Texture, Rect };
    Kind kind = Kind::Rect;
    Rect screenRect;   // pixels, origin top-left
    Color color;       // final colour: tint and alpha, the drawing colour already applied
    SpriteRef sprite;  // Texture only: stretched over the rect
};

class Overlay {
  public:
    Overlay();

    void BeginFrame();

    // The drawing colour multiplies everything drawn after it is set (its alpha is the opacity).
    void SetColor(Color color) { color_ = color; }
    Color color() const { return color_; }

    void DrawTexture(Rect screenRect, const SpriteRef& sprite);
    void DrawRect(Rect screenRect, Color color);

    // What the backend draws, in order.
    const std::vector<OverlayCommand>& commands() const { return commands_; }

  private:
    Color Tinted(Color color) const;

    std::vector<OverlayCommand> commands_;
    Color color_ = Color::White();
};

}  // namespace td
