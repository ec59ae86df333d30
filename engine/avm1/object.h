#pragma once
// A script object: prototype link, own properties with flags, getters and
// setters (addProperty), watchers, and the primitive a wrapper object holds.
// Subclasses (arrays, clips) add properties that are not in the map.
#include <algorithm>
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
  std::uint8_t depth = 0;  // how deep its calls are running now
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
  // A prototype's interfaces (the implements action): their prototypes.
  std::unique_ptr<std::vector<Object*>> interfaces_;
  std::unique_ptr<NativeData> native_;
  template <class T>
  T* NativeAs() const {
    return dynamic_cast<T*>(native_.get());
  }
};

// Where an element stands in its array's order of addition (0: a hole, no
// element) and its property flags.
struct ElemSlot {
  std::uint32_t seq = 0;
  std::uint16_t flags = 0;
};

// An array: its elements are properties named "0", "1", ... with flags and an
// order of addition like any other; those from 0 up are kept densely in
// `elems_` (holes read as undefined), far ones in the property map. `length_`
// is a 32-bit count of its own that element writes raise and that deletes the
// elements at and above it when lowered.
class ArrayObject final : public Object {
 public:
  explicit ArrayObject(Object* proto) : Object(proto, Cls::Array) {}
  std::size_t Bytes() const override {
    return Object::Bytes() + elems_.capacity() * (sizeof(Value) + sizeof(ElemSlot));
  }
  void Trace(Tracer& t) override;
  bool GetSpecial(Vm&, Str* atom, Value* out) override;
  bool SetSpecial(Vm&, Str* atom, Value v) override;
  bool DeleteSpecial(Vm&, Str* atom) override;

  // Own names, oldest first, with whether each is enumerable.
  void OwnNamesInOrder(Vm& vm, std::vector<std::pair<Str*, bool>>& out);
  std::int32_t Length() {
    Sync();
    return length_;
  }
  // Sets the length; elements at and above a lower one are deleted.
  void SetLength(Vm& vm, std::int32_t n);
  // Own element `i` (no prototypes); false when there is none.
  bool GetElem(Vm& vm, std::int64_t i, Value* out);
  // Writes element `i` as a script does (read-only ones keep their value).
  void SetElem(Vm& vm, std::int64_t i, Value v);
  // Deletes element `i` unless it is don't-delete.
  bool DeleteElem(Vm& vm, std::int64_t i);
  // Writes element `length` (push).
  void Append(Vm& vm, Value v);
  // The slot of dense element `i` when it exists (not a hole).
  ElemSlot* Present(std::size_t i) {
    Sync();
    return i < elems_.size() && slots_[i].seq ? &slots_[i] : nullptr;
  }
  // Brings the bookkeeping up to date after code that edits `elems_` directly:
  // every element it added exists, and the length is its size.
  void Sync() {
    if (slots_.size() == elems_.size()) return;
    std::size_t old = slots_.size();
    slots_.resize(elems_.size());
    for (std::size_t i = old; i < slots_.size(); ++i) slots_[i].seq = props_.NextSeq();
    length_ = static_cast<std::int32_t>(std::min<std::size_t>(elems_.size(), 0x7fffffff));
  }

  std::vector<Value> elems_;
  std::vector<ElemSlot> slots_;
  std::int32_t length_ = 0;
};

// `o` when it is an array. Objects made for script classes are ArrayObjects
// too, and become arrays only through super() into Array.
inline ArrayObject* AsArray(Object* o) { return o && o->cls_ == Cls::Array ? static_cast<ArrayObject*>(o) : nullptr; }

// The index an array name means ("0", "12"), or -1.
std::int64_t ArrayIndex(const std::string& s);
// Whether a name is an integer ("12", "-5", "4294967296") and, if so, the
// 32-bit element number it raises the length to reach.
bool ElementNumber(const std::string& s, std::int32_t* out);

}  // namespace avm1
