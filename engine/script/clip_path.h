#pragma once
// Target paths scripts hand to clip methods ("../a", "/a/b", "_root.a.b"),
// resolved from the clip the method was called on.
#include <string_view>

#include "engine/avm1/vm.h"

namespace engine::script {

class ClipRef;

// The clip (or button or text field) the path names, or null.
ClipRef* ResolveClipPath(avm1::Vm& vm, ClipRef& from, std::string_view path);

// The same, read from the current target of the code that called the method
// (from `fallback` when no code runs).
ClipRef* ResolveCallerPath(avm1::Vm& vm, ClipRef& fallback, std::string_view path);

}  // namespace engine::script
