#pragma once
// A fresh simulated device for the shell's tests: virtual clock, files,
// registry and the device itself, on a root the test gives (a TempDir, which
// removes it afterwards).
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/device.h"
#include "platform/services/registry.h"
#include "tests/support/step_input.h"
#include "tests/support/temp_dir.h"

namespace shelltest {

// One device on `root` (a fresh temporary folder unless given).
struct DeviceRig {
  explicit DeviceRig(const std::string& root, ScreenConfig screen = {})
      : files(root), registry(root), device(clock, files, registry, screen) {}
  VirtualClock clock;
  FileSystem files;
  Registry registry;
  Device device;
};

}  // namespace shelltest
