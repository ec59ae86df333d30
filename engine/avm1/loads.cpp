// Text loads on behalf of script objects: the host fetches, the machine hands
// the text to the object's onData.
#include "engine/avm1/vm.h"

namespace avm1 {

bool Vm::StartLoad(Object* target, TextLoad load) {
  load.id = nextLoadId_++;
  if (!target) return false;
  // Until the answer: not loaded, nothing counted (getBytesTotal stays undefined).
  Set(target, Intern("loaded"), Value(false));
  target->Define(Intern("_bytesLoaded"), Value(0), flag::DontEnum | flag::DontDelete);
  if (!host_.LoadText(load)) return false;
  loads_.emplace_back(load.id, target);
  return true;
}

void Vm::FinishLoad(std::uint32_t id, const std::string* text) {
  Object* target = nullptr;
  for (auto it = loads_.begin(); it != loads_.end(); ++it) {
    if (it->first == id) {
      target = it->second;
      loads_.erase(it);
      break;
    }
  }
  if (!target) return;
  // getBytesLoaded/getBytesTotal read these.
  double bytes = text ? static_cast<double>(text->size()) : 0;
  target->Define(Intern("_bytesLoaded"), Value(bytes), flag::DontEnum | flag::DontDelete);
  target->Define(Intern("_bytesTotal"), Value(bytes), flag::DontEnum | flag::DontDelete);
  std::vector<Value> args{text ? Text(*text) : Value()};
  pinned_.push_back(Value(target));
  pinned_.push_back(args[0]);
  CallMethodFromHost(target, "onData", args);
  pinned_.resize(pinned_.size() - 2);
}

}  // namespace avm1
