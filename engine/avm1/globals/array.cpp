// Array: the constructor and every Array.prototype method, sort and sortOn
// with their flags.
#include <algorithm>
#include <cmath>

#include "engine/avm1/function.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/vm.h"

namespace avm1 {

namespace {

constexpr int kCaseInsensitive = 1, kDescending = 2, kUniqueSort = 4, kReturnIndexedArray = 8, kNumeric = 16;

ArrayObject* ThisArray(Value self) {
  Object* o = self.AsObject();
  return o && o->cls_ == Cls::Array ? static_cast<ArrayObject*>(o) : nullptr;
}

Value Arr(ArrayObject* a) { return Value(static_cast<Object*>(a)); }

Value ArrayInit(Vm& vm, ArrayObject* a, Args args) {
  if (args.size() == 1 && args[0].IsNumber()) {
    double n = args[0].num;
    if (n >= 0 && n < (1 << 24) && n == std::floor(n)) a->elems_.resize(static_cast<std::size_t>(n));
  } else {
    a->elems_.assign(args.v, args.v + args.n);
  }
  (void)vm;
  return Arr(a);
}

Value ArrayCtor(Vm& vm, Value, Args args) { return ArrayInit(vm, vm.NewArray(), args); }

Value ArrayConstruct(Vm& vm, Value self, Args args) {
  ArrayObject* a = ThisArray(self);
  if (!a) return ArrayCtor(vm, self, args);
  return ArrayInit(vm, a, args);
}

Value Push(Vm&, Value self, Args args) {
  ArrayObject* a = ThisArray(self);
  if (!a) return Value();
  a->elems_.insert(a->elems_.end(), args.v, args.v + args.n);
  return Value(static_cast<double>(a->elems_.size()));
}

Value Pop(Vm&, Value self, Args) {
  ArrayObject* a = ThisArray(self);
  if (!a || a->elems_.empty()) return Value();
  Value v = a->elems_.back();
  a->elems_.pop_back();
  return v;
}

Value Shift(Vm&, Value self, Args) {
  ArrayObject* a = ThisArray(self);
  if (!a || a->elems_.empty()) return Value();
  Value v = a->elems_.front();
  a->elems_.erase(a->elems_.begin());
  return v;
}

Value Unshift(Vm&, Value self, Args args) {
  ArrayObject* a = ThisArray(self);
  if (!a) return Value();
  a->elems_.insert(a->elems_.begin(), args.v, args.v + args.n);
  return Value(static_cast<double>(a->elems_.size()));
}

// An index argument relative to `len` (negative counts from the end).
std::size_t RelIndex(Vm& vm, Value v, std::size_t len, std::size_t dflt) {
  if (v.IsUndefined()) return dflt;
  double d = vm.ToNumber(v);
  if (std::isnan(d)) d = 0;
  d = std::trunc(d);
  if (d < 0) d = std::max(0.0, static_cast<double>(len) + d);
  return static_cast<std::size_t>(std::min(d, static_cast<double>(len)));
}

Value Slice(Vm& vm, Value self, Args args) {
  ArrayObject* a = ThisArray(self);
  ArrayObject* out = vm.NewArray();
  if (!a) return Arr(out);
  std::size_t len = a->elems_.size();
  std::size_t s = RelIndex(vm, args[0], len, 0);
  std::size_t e = RelIndex(vm, args[1], len, len);
  if (s < e) out->elems_.assign(a->elems_.begin() + s, a->elems_.begin() + e);
  return Arr(out);
}

Value Splice(Vm& vm, Value self, Args args) {
  ArrayObject* a = ThisArray(self);
  if (!a || args.size() == 0) return Value();
  std::size_t len = a->elems_.size();
  std::size_t s = RelIndex(vm, args[0], len, 0);
  std::size_t count = len - s;
  if (args.size() > 1) {
    double d = vm.ToNumber(args[1]);
    if (std::isnan(d) || d < 0) d = 0;
    count = static_cast<std::size_t>(std::min(d, static_cast<double>(len - s)));
  }
  ArrayObject* removed = vm.NewArray();
  removed->elems_.assign(a->elems_.begin() + s, a->elems_.begin() + s + count);
  a->elems_.erase(a->elems_.begin() + s, a->elems_.begin() + s + count);
  if (args.size() > 2) a->elems_.insert(a->elems_.begin() + s, args.v + 2, args.v + args.n);
  return Arr(removed);
}

Value Concat(Vm& vm, Value self, Args args) {
  ArrayObject* a = ThisArray(self);
  ArrayObject* out = vm.NewArray();
  if (a) out->elems_ = a->elems_;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (ArrayObject* b = ThisArray(args[i]))
      out->elems_.insert(out->elems_.end(), b->elems_.begin(), b->elems_.end());
    else
      out->elems_.push_back(args[i]);
  }
  return Arr(out);
}

std::string JoinText(Vm& vm, ArrayObject* a, const std::string& sep) {
  std::string s;
  for (std::size_t i = 0; i < a->elems_.size(); ++i) {
    if (i) s += sep;
    const Value& v = a->elems_[i];
    s += v.IsUndefined() ? "undefined" : vm.ToString(v);
  }
  return s;
}

Value Join(Vm& vm, Value self, Args args) {
  ArrayObject* a = ThisArray(self);
  if (!a) return Value();
  std::string sep = args[0].IsUndefined() ? "," : vm.ToString(args[0]);
  return vm.Text(JoinText(vm, a, sep));
}

Value ToStringM(Vm& vm, Value self, Args) {
  ArrayObject* a = ThisArray(self);
  if (!a) return Value(vm.Intern("[object Object]"));
  return vm.Text(JoinText(vm, a, ","));
}

Value Reverse(Vm&, Value self, Args) {
  ArrayObject* a = ThisArray(self);
  if (a) std::reverse(a->elems_.begin(), a->elems_.end());
  return self;
}

// Merge sort that stays in bounds whatever the comparator answers.
template <class Less>
void MergeSort(std::vector<std::size_t>& v, Less less) {
  std::vector<std::size_t> tmp(v.size());
  for (std::size_t width = 1; width < v.size(); width *= 2) {
    for (std::size_t lo = 0; lo < v.size(); lo += 2 * width) {
      std::size_t mid = std::min(lo + width, v.size()), hi = std::min(lo + 2 * width, v.size());
      std::size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) tmp[k++] = less(v[j], v[i]) ? v[j++] : v[i++];
      while (i < mid) tmp[k++] = v[i++];
      while (j < hi) tmp[k++] = v[j++];
    }
    v.swap(tmp);
  }
}

int CompareDefault(Vm& vm, Value a, Value b, int flags) {
  if (flags & kNumeric) {
    if (a.IsNumber() && b.IsNumber()) {
      // NaN sorts after every number.
      bool an = std::isnan(a.num), bn = std::isnan(b.num);
      if (an || bn) return an == bn ? 0 : (an ? 1 : -1);
      return a.num < b.num ? -1 : a.num > b.num ? 1 : 0;
    }
  }
  // undefined sorts last in the default order.
  if (a.IsUndefined() || b.IsUndefined()) return a.IsUndefined() == b.IsUndefined() ? 0 : (a.IsUndefined() ? 1 : -1);
  std::string x = vm.ToString(a), y = vm.ToString(b);
  if (flags & kCaseInsensitive) {
    for (auto& c : x) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (auto& c : y) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return x < y ? -1 : x > y ? 1 : 0;
}

// Sorts `a` by `cmp` (returns <0, 0, >0) honouring the flags; the result as
// sort() returns it.
template <class Cmp>
Value SortWith(Vm& vm, ArrayObject* a, int flags, Cmp cmp) {
  std::vector<Value> elems = a->elems_;
  std::vector<std::size_t> idx(elems.size());
  for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  bool equalSeen = false;
  auto less = [&](std::size_t x, std::size_t y) {
    int c = cmp(elems[x], elems[y]);
    if (c == 0) equalSeen = true;
    if (flags & kDescending) c = -c;
    return c < 0;
  };
  MergeSort(idx, less);
  if ((flags & kUniqueSort) && equalSeen) return Value(0);
  if (flags & kReturnIndexedArray) {
    ArrayObject* out = vm.NewArray();
    for (std::size_t i : idx) out->elems_.push_back(Value(static_cast<double>(i)));
    return Arr(out);
  }
  std::vector<Value> sorted;
  sorted.reserve(idx.size());
  for (std::size_t i : idx) sorted.push_back(elems[i]);
  a->elems_ = std::move(sorted);
  return Arr(a);
}

Value Sort(Vm& vm, Value self, Args args) {
  ArrayObject* a = ThisArray(self);
  if (!a) return Value();
  Object* fn = args[0].AsObject();
  int flags = 0;
  if (fn && fn->IsFunction()) {
    flags = args.size() > 1 ? ToInt32(vm.ToNumber(args[1])) : 0;
    return SortWith(vm, a, flags, [&](Value x, Value y) {
      Value pair[2] = {x, y};
      double r = vm.ToNumber(vm.Call(Value(fn), Value(), Args{pair, 2}));
      return r < 0 ? -1 : r > 0 ? 1 : 0;
    });
  }
  // Anything but a function or flags as the first argument: no sort at all.
  if (args.size() > 0 && args[0].IsObject()) return self;
  if (args.size() > 0 && !args[0].IsNumber()) return Value();
  if (args.size() > 0) flags = ToInt32(vm.ToNumber(args[0]));
  return SortWith(vm, a, flags, [&](Value x, Value y) { return CompareDefault(vm, x, y, flags); });
}

Value SortOn(Vm& vm, Value self, Args args) {
  ArrayObject* a = ThisArray(self);
  if (!a || args.size() == 0) return self;
  std::vector<Str*> fields;
  std::vector<int> fieldFlags;
  if (ArrayObject* names = ThisArray(args[0])) {
    for (auto& v : names->elems_) fields.push_back(vm.Key(v));
  } else {
    fields.push_back(vm.Key(args[0]));
  }
  int common = 0;
  if (ArrayObject* fl = ThisArray(args[1])) {
    for (auto& v : fl->elems_) fieldFlags.push_back(ToInt32(vm.ToNumber(v)));
    if (fieldFlags.size() != fields.size()) fieldFlags.clear();
  } else if (args.size() > 1) {
    common = ToInt32(vm.ToNumber(args[1]));
  }
  int sortFlags = common & (kUniqueSort | kReturnIndexedArray);
  return SortWith(vm, a, sortFlags, [&](Value x, Value y) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      int f = fieldFlags.empty() ? common : fieldFlags[i];
      Value xv = x.IsObject() ? vm.Get(x.obj, fields[i]) : Value();
      Value yv = y.IsObject() ? vm.Get(y.obj, fields[i]) : Value();
      int c = CompareDefault(vm, xv, yv, f);
      if (f & kDescending) c = -c;
      if (c) return c;
    }
    return 0;
  });
}

}  // namespace

void InstallArray(Vm& vm) {
  Object* proto = vm.heap().New<Object>(vm.objectProto_);
  vm.arrayProto_ = proto;
  NativeFunction* ctor = vm.NewNative(ArrayCtor, ArrayConstruct, proto);
  ctor->makes_ = Cls::Array;
  vm.global()->Define(vm.Intern("Array"), Value(static_cast<Object*>(ctor)), flag::DontEnum);
  const std::pair<const char*, int> constants[] = {{"CASEINSENSITIVE", kCaseInsensitive},
                                                   {"DESCENDING", kDescending},
                                                   {"UNIQUESORT", kUniqueSort},
                                                   {"RETURNINDEXEDARRAY", kReturnIndexedArray},
                                                   {"NUMERIC", kNumeric}};
  for (auto& [name, v] : constants)
    ctor->Define(vm.Intern(name), Value(v), flag::DontEnum | flag::DontDelete | flag::ReadOnly);
  vm.Method(proto, "push", Push);
  vm.Method(proto, "pop", Pop);
  vm.Method(proto, "shift", Shift);
  vm.Method(proto, "unshift", Unshift);
  vm.Method(proto, "slice", Slice);
  vm.Method(proto, "splice", Splice);
  vm.Method(proto, "concat", Concat);
  vm.Method(proto, "join", Join);
  vm.Method(proto, "toString", ToStringM);
  vm.Method(proto, "reverse", Reverse);
  vm.Method(proto, "sort", Sort);
  vm.Method(proto, "sortOn", SortOn);
}

}  // namespace avm1
