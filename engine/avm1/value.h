#pragma once
// A script value: undefined, null, boolean, number, string or object. Plain
// data (16 bytes, trivially copyable); strings and objects live on the Heap.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/avm1/heap.h"

namespace avm1 {

class Object;

enum class Type : std::uint8_t { Undefined, Null, Bool, Number, String, Object };

struct Value {
  Type type = Type::Undefined;
  union {
    double num;
    bool b;
    Str* str;
    Object* obj;
  };
  Value() : num(0) {}
  static Value Undef() { return Value(); }
  static Value Null() {
    Value v;
    v.type = Type::Null;
    return v;
  }
  Value(bool x) : type(Type::Bool), num(0) { b = x; }
  Value(double x) : type(Type::Number), num(x) {}
  Value(int x) : type(Type::Number), num(x) {}
  Value(Str* s) : type(Type::String), str(s) {}
  Value(Object* o) : type(o ? Type::Object : Type::Null), obj(o) {}

  bool IsUndefined() const { return type == Type::Undefined; }
  bool IsNull() const { return type == Type::Null; }
  bool IsNullish() const { return type <= Type::Null; }
  bool IsNumber() const { return type == Type::Number; }
  bool IsString() const { return type == Type::String; }
  bool IsObject() const { return type == Type::Object; }
  bool IsBool() const { return type == Type::Bool; }
  Object* AsObject() const { return type == Type::Object ? obj : nullptr; }
  void Trace(Tracer& t) const;
};

// Number to text as the reference player prints it: up to 15 significant
// digits, exponent form below 1e-5 and from 1e15 on, "NaN", "Infinity".
std::string NumberToString(double d);
// Number to text in a radix 2..36 (Number.prototype.toString(radix)).
std::string NumberToRadixString(double d, int radix);
// Text to number the way scripts convert strings: decimal with optional
// exponent, "0x" hex (SWF 6 and later... handled by the caller's version),
// surrounding white space allowed; anything else is NaN.
double StringToNumber(std::string_view s, int version);
// ToInt32 of ECMA-262: wraps modulo 2^32.
std::int32_t ToInt32(double d);
std::uint32_t ToUint32(double d);
// Number to int32 the way counts, depths and indexes take it: truncated and
// held at the int32 range, NaN as 0.
std::int32_t ClampToInt32(double d);

}  // namespace avm1
