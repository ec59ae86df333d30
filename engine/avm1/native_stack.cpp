#include "engine/avm1/native_stack.h"

#include <pthread.h>

#include <algorithm>

namespace avm1 {

namespace {

// Left for what runs below the last script call: natives, the engine, the libraries they call.
constexpr std::uintptr_t kReserve = std::uintptr_t(1) << 20;

}  // namespace

NativeStack::NativeStack() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
  void* addr = nullptr;
  std::size_t size = 0;
  if (pthread_attr_getstack(&attr, &addr, &size) == 0 && size > 0) {
    low_ = reinterpret_cast<std::uintptr_t>(addr);
    high_ = low_ + size;
    reserve_ = std::min<std::uintptr_t>(kReserve, size / 4);
  }
  pthread_attr_destroy(&attr);
}

bool NativeStack::NearlyFull() const {
  // The frame address, not a local's: a sanitizer may keep locals off the stack.
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  if (here < low_ || here >= high_) return false;
  return here - low_ < reserve_;
}

}  // namespace avm1
