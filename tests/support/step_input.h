#pragma once
// Input for a device from a list of steps: each time the pump asks for input
// the next step runs; the input ends when the steps run out.
#include <functional>
#include <utility>
#include <vector>

#include "platform/device.h"

class StepInput final : public InputSource {
 public:
  using Step = std::function<void(Device&)>;
  StepInput() = default;
  explicit StepInput(std::vector<Step> steps) : steps_(std::move(steps)) {}

  // Starts over with new steps.
  void Reset(std::vector<Step> steps) {
    steps_ = std::move(steps);
    next_ = 0;
  }
  // How many steps have run.
  std::size_t Ran() const { return next_; }

  bool Next(Device& d) override {
    if (next_ >= steps_.size()) return false;
    steps_[next_++](d);
    return true;
  }

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
};
