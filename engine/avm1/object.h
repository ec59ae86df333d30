#pragma once
// A script object: prototype link, own properties with flags, getters and
// setters (addProperty), watchers, and the primitive a wrapper object holds.
// Subclasses (arrays, clips) add properties that are not in the map.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/avm1/property_map.h"
#include "engine/avm1/value.h"

namespace avm1 {

class Vm;

// What kind of native object this is (what `new` made it as).
enum class Cls : std::uint8_t { Object, Function, Array, String, Number, Boolean, Date, Error, Clip, Arguments, Super };

// Native state a built-in class's constructor attaches to its object; a
// script subclass's constructor reaches it through super(), so any object
// (a clip too) may carry it.
class NativeData {
 public:
  virtual ~NativeData() = default;
  virtual void Trace(Tracer&) {}
};

struct Watch {
  Str* name;
  Object* callback;
  Value user;
};

class Object : public Cell {
 public:
  explicit Object(Object* proto, Cls cls = Cls::Object) : proto_(proto), cls_(cls) {}
  std::size_t Bytes() const override { return sizeof(Object) + props_.Size() * sizeof(Property); }
  void Trace(Tracer& t) override;

  // Properties that live outside the map (array elements, clip properties).
  // Return true when `atom` is such a property of this very object.
  virtual bool GetSpecial(Vm&, Str* /*atom*/, Value* /*out*/) { return false; }
  virtual bool SetSpecial(Vm&, Str* /*atom*/, Value /*v*/) { return false; }
  virtual bool DeleteSpecial(Vm&, Str* /*atom*/) { return false; }
  // Names of the enumerable special properties, in enumeration order.
  virtual void EnumerateSpecial(Vm&, std::vector<Str*>& /*out*/) {}
  virtual bool IsFunction() const { return false; }

  Property* FindOwn(Str* atom, bool caseSensitive) { return props_.Find(atom, caseSensitive); }
  // Defines or overwrites an own data property, ignoring flags (for natives).
  void Define(Str* atom, Value v, std::uint16_t flags = 0);

  Object* proto_ = nullptr;
  Cls cls_ = Cls::Object;
  bool protoDeleted_ = false;  // `delete o.__proto__` happened
  Value protoPrim_;            // __proto__ set to a primitive reads back as it
  PropertyMap props_;
  Value prim_;  // the primitive of Number/String/Boolean wrappers; a Date's time
  std::unique_ptr<std::vector<Watch>> watches_;
  std::unique_ptr<NativeData> native_;
  template <class T>
  T* NativeAs() const {
    return dynamic_cast<T*>(native_.get());
  }
};

// An array: dense elements plus the ordinary property map.
class ArrayObject final : public Object {
 public:
  explicit ArrayObject(Object* proto) : Object(proto, Cls::Array) {}
  std::size_t Bytes() const override { return Object::Bytes() + elems_.capacity() * sizeof(Value); }
  void Trace(Tracer& t) override;
  bool GetSpecial(Vm&, Str* atom, Value* out) override;
  bool SetSpecial(Vm&, Str* atom, Value v) override;
  bool DeleteSpecial(Vm&, Str* atom) override;
  void EnumerateSpecial(Vm&, std::vector<Str*>& out) override;
  void SetLength(std::size_t n) { elems_.resize(n); }

  std::vector<Value> elems_;
};

// The index an array name means ("0", "12"), or -1.
std::int64_t ArrayIndex(const std::string& s);

}  // namespace avm1
