#pragma once
// Functions: native ones (built-in classes) and script ones (DefineFunction
// and DefineFunction2 bodies with their closure scope).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/avm1/object.h"

namespace avm1 {

class Scope;

// The arguments of a call, missing ones read as undefined.
struct Args {
  const Value* v = nullptr;
  std::size_t n = 0;
  Value operator[](std::size_t i) const { return i < n ? v[i] : Value(); }
  std::size_t size() const { return n; }
};

// A block of action bytes shared by the frames and functions made from it.
struct Code {
  std::vector<std::uint8_t> bytes;
  int version = 6;
};
using CodePtr = std::shared_ptr<const Code>;

// The constant pool a block declared; functions keep the one they were made under.
class Pool final : public Cell {
 public:
  std::size_t Bytes() const override { return sizeof(Pool) + items_.capacity() * sizeof(Value); }
  void Trace(Tracer& t) override {
    for (auto& v : items_) v.Trace(t);
  }
  std::vector<Value> items_;
};

class Function : public Object {
 public:
  explicit Function(Object* proto) : Object(proto, Cls::Function) {}
  bool IsFunction() const override { return true; }
  bool native_ = false;
};

using NativeFn = Value (*)(Vm&, Value self, Args args);
// Allocates what `new` makes for a native class whose instances carry native state.
using NativeAlloc = Object* (*)(Vm&, Object* proto);

class NativeFunction final : public Function {
 public:
  NativeFunction(Object* proto, NativeFn fn, NativeFn construct) : Function(proto), fn_(fn), construct_(construct) {
    native_ = true;
  }
  NativeFn fn_;
  // For `new`: called with the fresh object as `self`; its result replaces
  // the object when it is an object. Null: `fn_` is used.
  NativeFn construct_;
  // What `new` allocates for this constructor.
  Cls makes_ = Cls::Object;
  NativeAlloc alloc_ = nullptr;  // when set, `new` allocates through it instead
  // `new` gives what `construct_` returns, even a primitive (a constructor
  // that refuses its arguments makes undefined).
  bool constructResult_ = false;
};

// DefineFunction2 flags.
namespace fflag {
constexpr std::uint16_t PreloadThis = 0x0001;
constexpr std::uint16_t SuppressThis = 0x0002;
constexpr std::uint16_t PreloadArguments = 0x0004;
constexpr std::uint16_t SuppressArguments = 0x0008;
constexpr std::uint16_t PreloadSuper = 0x0010;
constexpr std::uint16_t SuppressSuper = 0x0020;
constexpr std::uint16_t PreloadRoot = 0x0040;
constexpr std::uint16_t PreloadParent = 0x0080;
constexpr std::uint16_t PreloadGlobal = 0x0100;
}  // namespace fflag

struct Param {
  Str* name;
  std::uint8_t reg;  // 0: not in a register
};

class ScriptFunction final : public Function {
 public:
  explicit ScriptFunction(Object* proto) : Function(proto) {}
  void Trace(Tracer& t) override;
  CodePtr code_;
  std::size_t start_ = 0, end_ = 0;  // body within code_->bytes
  Str* name_ = nullptr;
  std::vector<Param> params_;
  std::uint8_t registers_ = 4;
  std::uint16_t flags_ = 0;
  bool v2_ = false;
  Scope* scope_ = nullptr;  // closure
  Pool* pool_ = nullptr;
  Object* base_ = nullptr;  // the clip whose timeline defined it
};

// A scope chain link: the object names resolve in, and its parent.
class Scope final : public Cell {
 public:
  Scope(Scope* parent, Object* obj, bool with = false) : parent_(parent), obj_(obj), with_(with) {}
  void Trace(Tracer& t) override;
  Scope* parent_;
  Object* obj_;
  bool with_;
};

}  // namespace avm1
