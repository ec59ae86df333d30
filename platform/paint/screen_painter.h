#pragma once
// Draws the whole device screen from the device's state: top-level windows
// with their controls, the task bar, the menu bar at the bottom, and open
// pop-up menus on top. Only the clip rectangle is repainted.
#include "platform/device.h"
#include "platform/paint/fonts.h"
#include "platform/paint/surface.h"

namespace platform::paint {

class ScreenPainter {
 public:
  ScreenPainter() = default;
  // The surface must have the device screen's size.
  void Paint(Device& device, Surface& surface, const Rect& clip);
  void Paint(Device& device, Surface& surface) { Paint(device, surface, {0, 0, surface.Width(), surface.Height()}); }

 private:
  Fonts fonts_;
};

}  // namespace platform::paint
