// Array: the constructor and every Array.prototype method, sort and sortOn
// with their flags.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/avm1/function.h"
#include "engine/avm1/globals/globals.h"
#include "engine/avm1/vm.h"
#include "engine/data/case_fold.h"

namespace avm1 {

namespace {

constexpr int kCaseInsensitive = 1, kDescending = 2, kUniqueSort = 4, kReturnIndexedArray = 8, kNumeric = 16;

ArrayObject* ThisArray(Value self) { return AsArray(self.AsObject()); }

Value Arr(ArrayObject* a) { return Value(static_cast<Object*>(a)); }

// Methods walk at most this many elements of one array.
constexpr std::int64_t kWalkMax = std::int64_t(1) << 24;

std::int64_t Len(ArrayObject* a) { return std::clamp<std::int64_t>(a->Length(), 0, kWalkMax); }

// Element `i` as a read gives it (a hole reads through the prototypes). A hole whose
// index no property is named after is undefined without making that name: walking
// millions of holes must not make millions of names.
Value At(Vm& vm, ArrayObject* a, std::int64_t i) {
  if (a->Present(static_cast<std::size_t>(i))) return a->elems_[static_cast<std::size_t>(i)];
  Str* name = vm.heap().FindAtom(std::to_string(i));
  return name ? vm.Get(a, name) : Value();
}

// Dense, without holes or flags, and as long as its storage: the methods may
// work on the values directly.
bool Plain(ArrayObject* a) {
  a->Sync();
  if (a->length_ < 0 || static_cast<std::size_t>(a->length_) != a->elems_.size()) return false;
  for (const ElemSlot& s : a->slots_)
    if (!s.seq || s.flags) return false;
  return true;
}

// Replaces every element by `values`, each added anew in index order.
void Refill(ArrayObject* a, std::vector<Value> values) {
  a->elems_ = std::move(values);
  a->slots_.assign(a->elems_.size(), ElemSlot{});
  for (auto& s : a->slots_) s.seq = a->props_.NextSeq();
  a->length_ = static_cast<std::int32_t>(a->elems_.size());
}

std::vector<Value> Values(Vm& vm, ArrayObject* a) {
  std::vector<Value> out;
  std::int64_t n = Len(a);
  out.reserve(static_cast<std::size_t>(std::min<std::int64_t>(n, 1 << 16)));
  for (std::int64_t i = 0; i < n; ++i) out.push_back(At(vm, a, i));
  return out;
}

Value ArrayInit(Vm& vm, ArrayObject* a, Args args) {
  if (args.size() == 1 && args[0].IsNumber()) {
    double n = args[0].num;
    a->Sync();
    a->SetLength(vm, std::isfinite(n) ? ToInt32(n) : 0);
    // Short ones get their holes as storage, as code reading `elems_` expects.
    if (a->length_ > 0 && a->length_ <= (1 << 16)) {
      a->elems_.resize(static_cast<std::size_t>(a->length_));
      a->slots_.resize(a->elems_.size());
    }
  } else {
    a->elems_.assign(args.v, args.v + args.n);
    a->slots_.clear();
    a->Sync();
  }
  return Arr(a);
}

Value ArrayCtor(Vm& vm, Value, Args args) { return ArrayInit(vm, vm.NewArray(), args); }

Value ArrayConstruct(Vm& vm, Value self, Args args) {
  ArrayObject* a = ThisArray(self);
  if (!a) return ArrayCtor(vm, self, args);
  return ArrayInit(vm, a, args);
}

Value Push(Vm& vm, Value self, Args args) {
  ArrayObject* a = ThisArray(self);
  if (!a) return Value();
  for (std::size_t i = 0; i < args.size(); ++i) a->Append(vm, args[i]);
  return Value(static_cast<double>(a->Length()));
}

Value Pop(Vm& vm, Value self, Args) {
  ArrayObject* a = ThisArray(self);
  if (!a) return Value();
  std::int32_t len = a->Length();
  if (len <= 0) return Value();
  Value v = At(vm, a, len - 1);
  a->DeleteElem(vm, len - 1);
  a->SetLength(vm, len - 1);
  return v;
}

// Each element moves down one: the place is deleted, then written (so it
// counts as added anew unless it is don't-delete); the last is deleted.
Value Shift(Vm& vm, Value self, Args) {
  ArrayObject* a = ThisArray(self);
  if (!a) return Value();
  std::int64_t len = Len(a);
  if (len <= 0) return Value();
  Value first = At(vm, a, 0);
  if (Plain(a)) {
    std::vector<Value> rest(a->elems_.begin() + 1, a->elems_.end());
    Refill(a, std::move(rest));
    return first;
  }
  for (std::int64_t i = 0; i + 1 < len; ++i) {
    Value next = At(vm, a, i + 1);
    a->DeleteElem(vm, i);
    a->SetElem(vm, i, next);
  }
  a->DeleteElem(vm, len - 1);
  a->SetLength(vm, static_cast<std::int32_t>(len - 1));
  return first;
}

Value Unshift(Vm& vm, Value self, Args args) {
  ArrayObject* a = ThisArray(self);
  if (!a) return Value();
  std::int64_t len = Len(a);
  auto n = static_cast<std::int64_t>(args.size());
  if (Plain(a)) {
    std::vector<Value> all(args.v, args.v + args.n);
    all.insert(all.end(), a->elems_.begin(), a->elems_.end());
    Refill(a, std::move(all));
    // Moved elements were written from the end down, then the new ones.
    for (std::size_t i = a->slots_.size(); i-- > static_cast<std::size_t>(n);) a->slots_[i].seq = a->props_.NextSeq();
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) a->slots_[i].seq = a->props_.NextSeq();
    return Value(static_cast<double>(a->Length()));
  }
  for (std::int64_t i = len; i-- > 0;) {
    Value v = At(vm, a, i);
    a->DeleteElem(vm, i + n);
    a->SetElem(vm, i + n, v);
  }
  for (std::int64_t k = 0; k < n; ++k) {
    a->DeleteElem(vm, k);
    a->SetElem(vm, k, args[static_cast<std::size_t>(k)]);
  }
  return Value(static_cast<double>(a->Length()));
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
  auto len = static_cast<std::size_t>(Len(a));
  std::size_t s = RelIndex(vm, args[0], len, 0);
  std::size_t e = RelIndex(vm, args[1], len, len);
  for (std::size_t i = s; i < e; ++i) out->elems_.push_back(At(vm, a, static_cast<std::int64_t>(i)));
  return Arr(out);
}

Value Splice(Vm& vm, Value self, Args args) {
  ArrayObject* a = ThisArray(self);
  if (!a || args.size() == 0) return Value();
  std::vector<Value> elems = Values(vm, a);
  std::size_t len = elems.size();
  std::size_t s = RelIndex(vm, args[0], len, 0);
  std::size_t count = len - s;
  if (args.size() > 1) {
    double d = vm.ToNumber(args[1]);
    if (std::isnan(d) || d < 0) d = 0;
    count = static_cast<std::size_t>(std::min(d, static_cast<double>(len - s)));
  }
  ArrayObject* removed = vm.NewArray();
  removed->elems_.assign(elems.begin() + s, elems.begin() + s + count);
  elems.erase(elems.begin() + s, elems.begin() + s + count);
  if (args.size() > 2) elems.insert(elems.begin() + s, args.v + 2, args.v + args.n);
  Refill(a, std::move(elems));
  return Arr(removed);
}

Value Concat(Vm& vm, Value self, Args args) {
  ArrayObject* a = ThisArray(self);
  ArrayObject* out = vm.NewArray();
  if (a) out->elems_ = Values(vm, a);
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (ArrayObject* b = ThisArray(args[i])) {
      std::vector<Value> more = Values(vm, b);
      out->elems_.insert(out->elems_.end(), more.begin(), more.end());
    } else {
      out->elems_.push_back(args[i]);
    }
  }
  return Arr(out);
}

// The elements as text. Anything but an array has none: its `length` places
// read as undefined.
std::string JoinText(Vm& vm, Value self, const std::string& sep) {
  ArrayObject* a = ThisArray(self);
  std::int64_t n = 0;
  if (a) {
    n = Len(a);
  } else if (Object* o = self.AsObject()) {
    n = std::clamp<std::int64_t>(ToInt32(vm.ToNumber(vm.Get(o, vm.atoms().length))), 0, kWalkMax);
  }
  std::string s;
  for (std::int64_t i = 0; i < n; ++i) {
    if (i) s += sep;
    Value v = a ? At(vm, a, i) : Value();
    s += v.IsUndefined() ? "undefined" : vm.ToString(v);
  }
  return s;
}

Value Join(Vm& vm, Value self, Args args) {
  if (!self.IsObject()) return Value();
  std::string sep = args[0].IsUndefined() ? "," : vm.ToString(args[0]);
  return vm.Text(JoinText(vm, self, sep));
}

Value ToStringM(Vm& vm, Value self, Args) {
  if (!self.IsObject()) return Value(vm.Intern("[object Object]"));
  return vm.Text(JoinText(vm, self, ","));
}

// Pairs from the ends inwards: both places deleted, then written (so each
// counts as added anew unless it is don't-delete); a middle one stays.
Value Reverse(Vm& vm, Value self, Args) {
  ArrayObject* a = ThisArray(self);
  if (!a) return self;
  std::int64_t len = Len(a);
  for (std::int64_t i = 0, j = len - 1; i < j; ++i, --j) {
    Value x = At(vm, a, i), y = At(vm, a, j);
    a->DeleteElem(vm, i);
    a->DeleteElem(vm, j);
    a->SetElem(vm, i, y);
    a->SetElem(vm, j, x);
  }
  return self;
}

// The reference's quicksort, compare for compare (a comparator that answers
// at random sees the same calls in the same order): the first element of a
// range is its pivot and is always the comparator's first argument; the left
// scan passes elements ordered before it, the right scan elements not ordered
// before it, a stopped pair is swapped and both scans resume on the swapped
// elements; the pivot then goes where the right scan stopped, and the left
// part is sorted before the right one. It stays in bounds whatever the
// comparator answers.
template <class Cmp>
void QuickSort(std::vector<std::size_t>& v, Cmp cmp) {
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  if (v.size() > 1) ranges.emplace_back(0, v.size() - 1);
  while (!ranges.empty()) {
    auto [lo, hi] = ranges.back();
    ranges.pop_back();
    const std::size_t pivot = v[lo];
    std::size_t i = lo + 1, j = hi;
    for (;;) {
      while (i < j && cmp(pivot, v[i]) > 0) ++i;
      while (j > lo && cmp(pivot, v[j]) <= 0) --j;
      if (i >= j) break;
      std::swap(v[i], v[j]);
    }
    std::swap(v[lo], v[j]);
    if (j + 1 < hi) ranges.emplace_back(j + 1, hi);
    if (j > lo + 1) ranges.emplace_back(lo, j - 1);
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
    x = engine::data::FoldCase(x);
    y = engine::data::FoldCase(y);
  }
  return x < y ? -1 : x > y ? 1 : 0;
}

// Sorts `a` by `cmp` (returns <0, 0, >0) honouring the flags; the result as
// sort() returns it.
template <class Cmp>
Value SortWith(Vm& vm, ArrayObject* a, int flags, Cmp cmp) {
  std::vector<Value> elems = Values(vm, a);
  std::vector<std::size_t> idx(elems.size());
  for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  bool equalSeen = false;
  QuickSort(idx, [&](std::size_t x, std::size_t y) {
    int c = cmp(elems[x], elems[y]);
    if (c == 0) equalSeen = true;
    return (flags & kDescending) ? -c : c;
  });
  if ((flags & kUniqueSort) && equalSeen) return Value(0);
  if (flags & kReturnIndexedArray) {
    ArrayObject* out = vm.NewArray();
    for (std::size_t i : idx) out->elems_.push_back(Value(static_cast<double>(i)));
    return Arr(out);
  }
  std::vector<Value> sorted;
  sorted.reserve(idx.size());
  for (std::size_t i : idx) sorted.push_back(elems[i]);
  Refill(a, std::move(sorted));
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
  // Flags given after the first argument win over it.
  if (args.size() > 0) flags = ToInt32(vm.ToNumber(args.size() > 1 && !args[1].IsUndefined() ? args[1] : args[0]));
  return SortWith(vm, a, flags, [&](Value x, Value y) { return CompareDefault(vm, x, y, flags); });
}

// What sortOn compares an element by: an object's own stored field (no
// getter runs, nothing is inherited); anything else is its own key.
Value SortKey(Vm& vm, Value v, Str* field) {
  Object* o = v.AsObject();
  if (!o) return v;
  if (Property* p = o->FindOwn(field, vm.CaseSensitive())) return p->value;
  Value special;
  if (o->GetSpecial(vm, field, &special)) return special;
  if (o->cls_ == Cls::String) return vm.Get(o, field);  // its length
  return Value();
}

Value SortOn(Vm& vm, Value self, Args args) {
  ArrayObject* a = ThisArray(self);
  if (args.size() == 0) return Value();
  if (!a) return self;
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
  // Whether equal elements fail the sort and whether it gives indices: the
  // first field's flags say.
  int sortFlags = (fieldFlags.empty() ? common : fieldFlags[0]) & (kUniqueSort | kReturnIndexedArray);
  return SortWith(vm, a, sortFlags, [&](Value x, Value y) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      int f = fieldFlags.empty() ? common : fieldFlags[i];
      Value xv = SortKey(vm, x, fields[i]);
      Value yv = SortKey(vm, y, fields[i]);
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
