#include "engine/script/clip_path.h"

#include <algorithm>
#include <cctype>

#include "engine/display/container.h"
#include "engine/script/clip_ref.h"

namespace engine::script {

ClipRef* ResolveClipPath(avm1::Vm& vm, ClipRef& from, std::string_view path) {
  const bool cs = vm.CaseSensitive();
  const bool slash = path.find('/') != std::string_view::npos;
  const char separator = slash ? '/' : '.';
  avm1::ClipObject* cur = &from;
  std::size_t i = 0;
  if (slash && !path.empty() && path[0] == '/') {
    cur = from.Root();
    i = 1;
  }
  while (cur && i < path.size()) {
    std::size_t j = path.find(separator, i);
    if (j == std::string_view::npos) j = path.size();
    const std::string_view seg = path.substr(i, j - i);
    i = j + 1;
    if (seg.empty()) continue;
    if ((slash && seg == "..") || SameName(seg, "_parent", cs)) {
      cur = cur->Parent();
    } else if (SameName(seg, "_root", cs) || SameName(seg, "_level0", cs)) {
      cur = from.Root();
    } else if (!SameName(seg, "this", cs)) {
      cur = cur->Child(vm, vm.Intern(seg), cs);
    }
  }
  return dynamic_cast<ClipRef*>(cur);
}

}  // namespace engine::script
