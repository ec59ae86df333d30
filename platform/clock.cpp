/*
 * Implements the live monotonic clock: times are steady_clock nanoseconds counted from
 * construction, so NowMs starts near 0.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace {
std::int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

MonotonicClock::MonotonicClock() : startNs_(SteadyNs()) {}

// Integer division truncates, so 1999999 ns since start reads as 1 ms.
std::uint64_t MonotonicClock::NowMs() const { return static_cast<std::uint64_t>((SteadyNs() - startNs_) / 1000000); }

void MonotonicClock::Sleep(std::uint64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
