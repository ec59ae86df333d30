/*
 * Paints a fresh screen-sized surface with a one-off painter from the device's current state, and
 * can write it out as a PNG file.
 */
#include "platform/paint/snapshot.h"

#include "platform/paint/screen_painter.h"

namespace platform::paint {

Surface PaintScreen(Device& device) {
  Surface surface(device.Screen().width, device.Screen().height);
  ScreenPainter painter;
  painter.Paint(device, surface);
  return surface;
}

// False when the surface could not be created (WritePng checks Valid) or the file cannot be
// written.
bool WriteSnapshot(Device& device, const std::string& path) { return PaintScreen(device).WritePng(path); }

}  // namespace platform::paint
