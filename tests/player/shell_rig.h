#pragma once
// A fresh simulated device for the shell's tests: virtual clock, files,
// registry and the device itself, on a root the test gives (a TempDir, which
// removes it afterwards).
#include <functional>
#include <string>
#include <vector>

#include "tests/support/sim_device.h"
#include "tests/support/step_input.h"
#include "tests/support/temp_dir.h"

namespace shelltest {

// One device on a root the test gives.
using DeviceRig = SimDevice;

}  // namespace shelltest
