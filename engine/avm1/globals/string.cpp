// String: the constructor, String.fromCharCode and String.prototype's methods.
// Indices count UTF-16 units; text is kept as UTF-8.
#include <algorithm>
#include <cmath>

#include "engine/avm1/function.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/vm.h"
#include "engine/data/loaded_text.h"

namespace avm1 {

namespace {

std::u16string ToU16(const std::string& s) {
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::uint32_t cp;
    int n;
    if (c < 0x80)
      cp = c, n = 0;
    else if (c < 0xE0)
      cp = c & 0x1F, n = 1;
    else if (c < 0xF0)
      cp = c & 0x0F, n = 2;
    else
      cp = c & 0x07, n = 3;
    ++i;
    for (int k = 0; k < n && i < s.size(); ++k, ++i) cp = (cp << 6) | (s[i] & 0x3F);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string FromU16(const std::u16string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    std::uint32_t cp = s[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    engine::data::AppendUtf8Unchecked(out, cp);
  }
  return out;
}

// The string `self` stands for: the primitive of a String object, or its conversion.
std::u16string SelfText(Vm& vm, Value self) {
  if (Object* o = self.AsObject(); o && o->cls_ == Cls::String) return ToU16(vm.ToString(o->prim_));
  return ToU16(vm.ToString(self));
}

Value U16Value(Vm& vm, const std::u16string& s) { return vm.Text(FromU16(s)); }

double IntArg(Vm& vm, Value v, double dflt) {
  if (v.IsUndefined()) return dflt;
  double d = vm.ToNumber(v);
  return std::isnan(d) ? 0 : std::trunc(d);
}

Value StringCtor(Vm& vm, Value, Args args) {
  if (args.size() == 0) return Value(vm.atoms().empty);
  return Value(vm.ToStr(args[0]));
}

Value StringConstruct(Vm& vm, Value self, Args args) {
  if (Object* o = self.AsObject()) {
    o->cls_ = Cls::String;
    o->prim_ = args.size() ? Value(vm.ToStr(args[0])) : Value(vm.atoms().empty);
  }
  return self;
}

Value FromCharCode(Vm& vm, Value, Args args) {
  std::u16string s;
  for (std::size_t i = 0; i < args.size(); ++i) {
    auto c = static_cast<char16_t>(ToUint32(vm.ToNumber(args[i])) & 0xFFFF);
    if (c == 0) break;
    s += c;
  }
  return U16Value(vm, s);
}

Value ToStringM(Vm& vm, Value self, Args) {
  if (Object* o = self.AsObject(); o && o->cls_ == Cls::String) return o->prim_;
  if (self.IsString()) return self;
  return Value(vm.ToStr(self));
}

Value CharAt(Vm& vm, Value self, Args args) {
  std::u16string s = SelfText(vm, self);
  double i = IntArg(vm, args[0], 0);
  if (i < 0 || i >= static_cast<double>(s.size())) return Value(vm.atoms().empty);
  return U16Value(vm, s.substr(static_cast<std::size_t>(i), 1));
}

Value CharCodeAt(Vm& vm, Value self, Args args) {
  std::u16string s = SelfText(vm, self);
  double i = IntArg(vm, args[0], 0);
  if (i < 0 || i >= static_cast<double>(s.size())) return Value(std::nan(""));
  return Value(static_cast<double>(s[static_cast<std::size_t>(i)]));
}

Value ConcatM(Vm& vm, Value self, Args args) {
  std::string s = FromU16(SelfText(vm, self));
  for (std::size_t i = 0; i < args.size(); ++i) s += vm.ToString(args[i]);
  return vm.Text(std::move(s));
}

Value IndexOf(Vm& vm, Value self, Args args) {
  std::u16string s = SelfText(vm, self);
  std::u16string needle = ToU16(vm.ToString(args[0]));
  double from = IntArg(vm, args[1], 0);
  if (from < 0) from = 0;
  if (from > static_cast<double>(s.size())) return Value(-1);
  auto pos = s.find(needle, static_cast<std::size_t>(from));
  return Value(pos == std::u16string::npos ? -1.0 : static_cast<double>(pos));
}

Value LastIndexOf(Vm& vm, Value self, Args args) {
  std::u16string s = SelfText(vm, self);
  std::u16string needle = ToU16(vm.ToString(args[0]));
  double from = IntArg(vm, args[1], static_cast<double>(s.size()));
  if (from < 0) return Value(-1);
  auto pos = s.rfind(needle, static_cast<std::size_t>(std::min(from, static_cast<double>(s.size()))));
  return Value(pos == std::u16string::npos ? -1.0 : static_cast<double>(pos));
}

Value SliceM(Vm& vm, Value self, Args args) {
  std::u16string s = SelfText(vm, self);
  double len = static_cast<double>(s.size());
  double a = IntArg(vm, args[0], 0), b = IntArg(vm, args[1], len);
  if (a < 0) a = std::max(0.0, len + a);
  if (b < 0) b = std::max(0.0, len + b);
  a = std::min(a, len);
  b = std::min(b, len);
  if (a >= b) return Value(vm.atoms().empty);
  return U16Value(vm, s.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)));
}

Value Substring(Vm& vm, Value self, Args args) {
  std::u16string s = SelfText(vm, self);
  double len = static_cast<double>(s.size());
  double a = IntArg(vm, args[0], 0), b = IntArg(vm, args[1], len);
  a = std::clamp(a, 0.0, len);
  b = std::clamp(b, 0.0, len);
  if (a > b) std::swap(a, b);
  return U16Value(vm, s.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a)));
}

Value Substr(Vm& vm, Value self, Args args) {
  std::u16string s = SelfText(vm, self);
  double len = static_cast<double>(s.size());
  double a = IntArg(vm, args[0], 0);
  if (a < 0) a = std::max(0.0, len + a);
  a = std::min(a, len);
  double n = IntArg(vm, args[1], len - a);
  if (n < 0) {
    // A negative count counts back from the length, and gives nothing when
    // that reaches the end.
    n = len + n;
    if (n < 0 || a + n >= len) return Value(vm.atoms().empty);
  }
  n = std::min(n, len - a);
  return U16Value(vm, s.substr(static_cast<std::size_t>(a), static_cast<std::size_t>(n)));
}

Value Split(Vm& vm, Value self, Args args) {
  ArrayObject* out = vm.NewArray();
  std::u16string s = SelfText(vm, self);
  double limit = args[1].IsUndefined() ? 1e9 : vm.ToNumber(args[1]);
  if (args[0].IsUndefined()) {
    out->elems_.push_back(U16Value(vm, s));
    return Value(static_cast<Object*>(out));
  }
  std::u16string sep = ToU16(vm.ToString(args[0]));
  auto add = [&](std::u16string part) {
    if (static_cast<double>(out->elems_.size()) < limit) out->elems_.push_back(U16Value(vm, part));
  };
  if (sep.empty()) {
    for (char16_t c : s) add(std::u16string(1, c));
  } else if (!s.empty()) {
    std::size_t i = 0;
    while (true) {
      std::size_t j = s.find(sep, i);
      if (j == std::u16string::npos) {
        add(s.substr(i));
        break;
      }
      add(s.substr(i, j - i));
      i = j + sep.size();
    }
  }
  return Value(static_cast<Object*>(out));
}

Value ToLower(Vm& vm, Value self, Args) {
  std::u16string s = SelfText(vm, self);
  for (auto& c : s)
    if (c < 0x80) c = static_cast<char16_t>(std::tolower(c));
  return U16Value(vm, s);
}

Value ToUpper(Vm& vm, Value self, Args) {
  std::u16string s = SelfText(vm, self);
  for (auto& c : s)
    if (c < 0x80) c = static_cast<char16_t>(std::toupper(c));
  return U16Value(vm, s);
}

}  // namespace

void InstallString(Vm& vm) {
  Object* proto = vm.heap().New<Object>(vm.objectProto_, Cls::String);
  proto->prim_ = Value(vm.atoms().empty);
  vm.stringProto_ = proto;
  NativeFunction* ctor = vm.NewNative(StringCtor, StringConstruct, proto);
  vm.global()->Define(vm.Intern("String"), Value(static_cast<Object*>(ctor)), flag::DontEnum);
  vm.Method(ctor, "fromCharCode", FromCharCode);
  vm.Method(proto, "toString", ToStringM);
  vm.Method(proto, "valueOf", ToStringM);
  vm.Method(proto, "charAt", CharAt);
  vm.Method(proto, "charCodeAt", CharCodeAt);
  vm.Method(proto, "concat", ConcatM);
  vm.Method(proto, "indexOf", IndexOf);
  vm.Method(proto, "lastIndexOf", LastIndexOf);
  vm.Method(proto, "slice", SliceM);
  vm.Method(proto, "substring", Substring);
  vm.Method(proto, "substr", Substr);
  vm.Method(proto, "split", Split);
  vm.Method(proto, "toLowerCase", ToLower);
  vm.Method(proto, "toUpperCase", ToUpper);
}

}  // namespace avm1
