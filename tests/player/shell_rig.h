#pragma once
// A fresh simulated device on an empty temporary root, for the shell's tests:
// virtual clock, files, registry and the device itself. The root is removed
// when the rig goes.
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/clock.h"
#include "platform/device.h"
#include "platform/services/registry.h"

namespace shelltest {

inline std::string MakeTempDir(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) {
    throw std::filesystem::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
  }
  return pattern;
}

// A temporary folder that is removed with everything in it.
struct TempDir {
  explicit TempDir(const char* prefix = "tavlo-shell") : path(MakeTempDir(prefix)) {}
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string path;
};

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
