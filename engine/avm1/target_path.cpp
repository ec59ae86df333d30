// Target paths: the clip a string names for tellTarget, getProperty,
// setProperty, clip methods and the holder part of "path:variable".
//
// From SWF 5 on, '/', ':' and '.' all separate names, but once a '/' has been
// read a '.' belongs to the name. ':' starts a new part, and a part that starts
// with '/' starts at the root; ".." names the parent unless it follows a '.'.
// An empty name before a '/' names nothing; empty names elsewhere are skipped.
// A path that starts with a single '.' names nothing. "_root", "_parent",
// "_global" and "_levelN" ("_flashN" too) name what they say anywhere in the
// path; other names are members of the object reached.
//
// SWF 4 paths split at '/' only: the first name may be a level ("_level" or
// "_flash" and a number, anything after the number ignored), ".." is the
// parent, and other names are children on the display list.
#include <cstdlib>

#include "engine/avm1/activation.h"
#include "engine/avm1/vm.h"

namespace avm1 {

namespace {

bool SameNameAs(std::string_view a, std::string_view b, bool cs) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    if (!cs && x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (x != b[i]) return false;
  }
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "_levelN" or "_flashN": sets `n`. With `loose`, anything may follow the
// number (and a missing number is 0).
bool LevelOf(std::string_view s, bool cs, bool loose, int* n) {
  if (s.size() < 6 || !(SameNameAs(s.substr(0, 6), "_level", cs) || SameNameAs(s.substr(0, 6), "_flash", cs)))
    return false;
  std::size_t end = 6;
  while (end < s.size() && IsDigit(s[end])) ++end;
  if (!loose && (end == 6 || end != s.size())) return false;
  *n = std::atoi(std::string(s.substr(6, end - 6)).c_str());
  return true;
}

}  // namespace

Object* Vm::LevelOrRoot(int n, Object* root) {
  Object* level = host_.Level(n);
  return level || n != 0 ? level : root;
}

Object* Vm::TargetStep(Object* cur, Object* root, std::string_view name, bool cs) {
  int level = 0;
  if (SameNameAs(name, "_root", cs)) return root;
  if (SameNameAs(name, "_parent", cs))
    return cur->cls_ == Cls::Clip ? static_cast<ClipObject*>(cur)->Parent() : nullptr;
  if (SameNameAs(name, "_global", cs)) return global_;
  if (LevelOf(name, cs, false, &level)) return LevelOrRoot(level, root);
  const Value v = GetMember(Value(cur), Intern(name));
  // A name that holds a number or text names nothing; the reference's log says so.
  if (!v.IsObject() && !v.IsNullish())
    host_.Log("Parameters of primitive types are no longer coerced into the required type - Object.");
  return v.AsObject();
}

Object* Vm::ResolveTarget(Object* from, Object* root, std::string_view path, int version) {
  const bool cs = version >= 7;
  const std::size_t n = path.size();
  Object* cur = from;
  if (version < 5) {
    std::size_t i = 0;
    bool first = true;
    if (n > 0 && path[0] == '/') {
      cur = root;
      i = 1;
      first = false;
    }
    while (cur && i <= n) {
      std::size_t j = path.find('/', i);
      if (j == std::string_view::npos) j = n;
      const std::string_view name = path.substr(i, j - i);
      int level = 0;
      if (name.empty()) return j >= n ? cur : nullptr;
      if (first && LevelOf(name, cs, true, &level))
        cur = LevelOrRoot(level, root);
      else if (name == "..")
        cur = cur->cls_ == Cls::Clip ? static_cast<ClipObject*>(cur)->Parent() : nullptr;
      else
        cur = cur->cls_ == Cls::Clip ? static_cast<ClipObject*>(cur)->Child(*this, Intern(name), cs) : nullptr;
      first = false;
      i = j + 1;
    }
    return cur;
  }
  if (n > 0 && path[0] == '.' && path.substr(0, 2) != "..") return nullptr;
  bool slash = false;     // a '/' was read: '.' is part of names from here
  bool partStart = true;  // at the start of the path or after ':'
  std::size_t i = 0;
  while (cur && i < n) {
    if (path[i] == ':') {
      ++i;
      partStart = true;
      continue;
    }
    if (path[i] == '/' && partStart) {
      cur = root;
      ++i;
      partStart = false;
      slash = true;
      continue;
    }
    partStart = false;
    const bool afterDot = i > 0 && path[i - 1] == '.' && !slash;
    std::size_t j = i;
    if (!afterDot && path.substr(i, 2) == ".." && (i + 2 == n || path[i + 2] == '/' || path[i + 2] == ':')) {
      j = i + 2;
    } else {
      while (j < n && path[j] != ':' && path[j] != '/' && !(path[j] == '.' && !slash)) ++j;
    }
    const std::string_view name = path.substr(i, j - i);
    bool slashAfter = false;
    if (j < n && path[j] == '/') {
      slash = slashAfter = true;
      ++j;
    } else if (j < n && path[j] == '.') {
      ++j;
    }
    i = j;
    if (name == "..") {
      cur = cur->cls_ == Cls::Clip ? static_cast<ClipObject*>(cur)->Parent() : nullptr;
    } else if (name.empty()) {
      if (slashAfter) return nullptr;
    } else {
      cur = TargetStep(cur, root, name, cs);
    }
  }
  return cur;
}

}  // namespace avm1
