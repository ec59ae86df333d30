#pragma once
// The values a SharedObject keeps, as a plain tree the script classes map their
// objects to and from. A tree cannot hold a cycle; PathGuard lets the mapping
// code refuse one while it walks an object graph.
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine::storage {

struct StoredValue {
  enum class Kind { Undefined, Null, Boolean, Number, String, Date, Array, Object };
  Kind kind = Kind::Undefined;
  bool boolean = false;
  double number = 0;  // Number; Date: ms since 1970 UTC; Array: its length
  std::string text;   // String (UTF-8)
  // Array and Object: properties in enumeration order (an Array's elements
  // under their index names "0", "1", ... and any other properties).
  std::vector<std::pair<std::string, StoredValue>> members;

  static StoredValue Undefined() { return {}; }
  static StoredValue Null() { return Make(Kind::Null); }
  static StoredValue Bool(bool b) {
    StoredValue v = Make(Kind::Boolean);
    v.boolean = b;
    return v;
  }
  static StoredValue Num(double n) {
    StoredValue v = Make(Kind::Number);
    v.number = n;
    return v;
  }
  static StoredValue Str(std::string s) {
    StoredValue v = Make(Kind::String);
    v.text = std::move(s);
    return v;
  }
  static StoredValue DateMs(double ms) {
    StoredValue v = Make(Kind::Date);
    v.number = ms;
    return v;
  }
  static StoredValue Array(double length = 0) {
    StoredValue v = Make(Kind::Array);
    v.number = length;
    return v;
  }
  static StoredValue Object() { return Make(Kind::Object); }

  bool operator==(const StoredValue&) const = default;

 private:
  static StoredValue Make(Kind k) {
    StoredValue v;
    v.kind = k;
    return v;
  }
};

// The objects on the path from the root while a graph is walked: Enter fails
// for an object already on it (a cycle). Objects met twice on different
// branches are not cycles and are stored twice.
class PathGuard {
 public:
  bool Enter(const void* object) { return onPath_.insert(object).second; }
  void Leave(const void* object) { onPath_.erase(object); }

 private:
  std::unordered_set<const void*> onPath_;
};

}  // namespace engine::storage
