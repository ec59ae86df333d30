#pragma once
// The native stack of the thread that runs scripts: how much of it is left,
// so that deep script recursion stops before the stack runs out, whatever
// depth the movie asks for and however large the build makes each call.
#include <cstddef>
#include <cstdint>

namespace avm1 {

class NativeStack {
 public:
  NativeStack();  // the bounds of the calling thread's stack
  // Whether the caller's frame lies within the reserve at the stack's end.
  // Always false on another thread or where the bounds are unknown.
  bool NearlyFull() const;

 private:
  std::uintptr_t low_ = 0, high_ = 0;
  std::uintptr_t reserve_ = 0;
};

}  // namespace avm1
