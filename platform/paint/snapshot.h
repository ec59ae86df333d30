#pragma once
// The device screen as it is now, painted into a PNG file.
#include <string>

#include "platform/device.h"
#include "platform/paint/surface.h"

namespace platform::paint {

// The whole screen painted from the device's state.
Surface PaintScreen(Device& device);
bool WriteSnapshot(Device& device, const std::string& path);

}  // namespace platform::paint
