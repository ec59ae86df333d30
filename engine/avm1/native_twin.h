#pragma once
// A script object turned into a native class's instance by super(): when
// that class keeps its state in an object of its own kind, the script object
// holds one such object (its twin) and the class's methods work on the twin
// while properties stay on the script object.
#include "engine/avm1/heap.h"
#include "engine/avm1/object.h"

namespace avm1 {

class NativeTwin final : public NativeData {
 public:
  explicit NativeTwin(Object* twin) : twin_(twin) {}
  void Trace(Tracer& t) override { t.Mark(twin_); }
  Object* twin_;
};

// `v` as a T: the object itself when it is one, else its twin when that is.
template <class T>
T* NativeOf(Value v) {
  Object* o = v.AsObject();
  if (auto* t = dynamic_cast<T*>(o)) return t;
  if (auto* twin = o ? o->NativeAs<NativeTwin>() : nullptr) return dynamic_cast<T*>(twin->twin_);
  return nullptr;
}

}  // namespace avm1
