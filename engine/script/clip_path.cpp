#include "engine/script/clip_path.h"

#include "engine/script/clip_ref.h"

namespace engine::script {

ClipRef* ResolveClipPath(avm1::Vm& vm, ClipRef& from, std::string_view path) {
  return dynamic_cast<ClipRef*>(vm.ResolveTarget(&from, from.Root(), path, vm.version()));
}

ClipRef* ResolveCallerPath(avm1::Vm& vm, ClipRef& fallback, std::string_view path) {
  auto* from = dynamic_cast<avm1::ClipObject*>(vm.CallerTarget());
  if (!from) from = &fallback;
  return dynamic_cast<ClipRef*>(vm.ResolveTarget(from, from->Root(), path, vm.version()));
}

}  // namespace engine::script
