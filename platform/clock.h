#pragma once
// The device clock. Time is an input: nothing reads the wall clock directly.
#include <cstdint>

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since the device started.
  virtual std::uint64_t NowMs() const = 0;
  // Blocks the caller for ms milliseconds of device time.
  virtual void Sleep(std::uint64_t ms) = 0;
};

// A clock that moves only when told to: tests and tavlo-sim.
class VirtualClock final : public Clock {
 public:
  std::uint64_t NowMs() const override { return now_; }
  void Sleep(std::uint64_t ms) override { now_ += ms; }
  void AdvanceTo(std::uint64_t t) {
    if (t > now_) now_ = t;
  }

 private:
  std::uint64_t now_ = 0;
};

// The host's monotonic clock: the live device.
class MonotonicClock final : public Clock {
 public:
  MonotonicClock();
  std::uint64_t NowMs() const override;
  void Sleep(std::uint64_t ms) override;

 private:
  std::int64_t startNs_;
};
