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

// Input for a modal loop from a list of steps: each call runs the next step;
// the input ends when the steps run out.
class StepInput final : public InputSource {
 public:
  using Step = std::function<void(Device&)>;
  explicit StepInput(std::vector<Step> steps) : steps_(std::move(steps)) {}
  bool Next(Device& d) override {
    if (next_ >= steps_.size()) return false;
    steps_[next_++](d);
    return true;
  }
  std::size_t Ran() const { return next_; }

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
};

}  // namespace shelltest
