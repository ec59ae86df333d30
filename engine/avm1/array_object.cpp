// Array elements: dense storage with holes, flags and order of addition, far
// elements in the property map, and the 32-bit length they keep.
#include <algorithm>
#include <cmath>

#include "engine/avm1/object.h"
#include "engine/avm1/vm.h"

namespace avm1 {

namespace {

// Dense storage grows by at most this much past its end for one write; a
// farther element is an ordinary property.
constexpr std::size_t kDenseGap = 1u << 16;
constexpr std::size_t kDenseMax = 1u << 24;

}  // namespace

bool ElementNumber(const std::string& s, std::int32_t* out) {
  std::size_t i = s.size() > 1 && s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  // The digits are read modulo 2^32, however many there are.
  std::uint32_t n = 0;
  for (std::size_t j = i; j < s.size(); ++j) {
    if (s[j] < '0' || s[j] > '9') return false;
    n = n * 10u + static_cast<std::uint32_t>(s[j] - '0');
  }
  if (i) n = 0u - n;
  *out = static_cast<std::int32_t>(n);
  return true;
}

void ArrayObject::Trace(Tracer& t) {
  Object::Trace(t);
  for (auto& v : elems_) v.Trace(t);
}

// An object `new` made for a script class is allocated as an array that is
// not one yet (see Vm::Construct): until it becomes one it has no elements.
bool ArrayObject::GetSpecial(Vm& vm, Str* atom, Value* out) {
  if (cls_ != Cls::Array) return false;
  if (atom == vm.atoms().length || (!vm.CaseSensitive() && atom->lower_ == vm.atoms().length)) {
    *out = Value(static_cast<double>(Length()));
    return true;
  }
  std::int64_t i = ArrayIndex(atom->s());
  if (i < 0 || !Present(static_cast<std::size_t>(i))) return false;
  *out = elems_[static_cast<std::size_t>(i)];
  return true;
}

bool ArrayObject::SetSpecial(Vm& vm, Str* atom, Value v) {
  if (cls_ != Cls::Array) return false;
  Sync();
  if (atom == vm.atoms().length || (!vm.CaseSensitive() && atom->lower_ == vm.atoms().length)) {
    double n = vm.ToNumber(v);
    SetLength(vm, std::isfinite(n) ? ToInt32(n) : 0);
    return true;
  }
  const std::string& s = atom->s();
  std::int32_t number;
  if (s.empty() || !((s[0] >= '0' && s[0] <= '9') || s[0] == '-') || !ElementNumber(s, &number)) return false;
  // An integer name at or past the end raises the length to reach it (in
  // 32 bits, so far names wrap it).
  if (number >= length_) SetLength(vm, static_cast<std::int32_t>(static_cast<std::uint32_t>(number) + 1u));
  std::int64_t i = ArrayIndex(s);
  if (i < 0) return false;
  auto at = static_cast<std::size_t>(i);
  if (at >= elems_.size()) {
    // Far past the dense end: an ordinary property unless one exists there.
    if (at >= kDenseMax || at > elems_.size() + kDenseGap || FindOwn(atom, true)) return false;
    elems_.resize(at + 1);
    slots_.resize(at + 1);
  }
  ElemSlot& slot = slots_[at];
  if (!slot.seq) {
    slot = ElemSlot{props_.NextSeq(), 0};
  } else if (slot.flags & flag::ReadOnly) {
    return true;
  }
  elems_[at] = v;
  return true;
}

bool ArrayObject::DeleteSpecial(Vm&, Str* atom) {
  if (cls_ != Cls::Array) return false;
  std::int64_t i = ArrayIndex(atom->s());
  if (i < 0) return false;
  ElemSlot* slot = Present(static_cast<std::size_t>(i));
  if (!slot || (slot->flags & flag::DontDelete)) return false;
  *slot = ElemSlot{};
  elems_[static_cast<std::size_t>(i)] = Value();
  return true;
}

void ArrayObject::SetLength(Vm& vm, std::int32_t n) {
  Sync();
  std::int32_t old = length_;
  length_ = n;
  if (n >= old) return;
  auto from = static_cast<std::size_t>(std::max(n, 0));
  auto to = static_cast<std::size_t>(std::max(old, 0));
  for (std::size_t i = from; i < std::min(to, elems_.size()); ++i) {
    if (slots_[i].seq && !(slots_[i].flags & flag::DontDelete)) {
      slots_[i] = ElemSlot{};
      elems_[i] = Value();
    }
  }
  while (!elems_.empty() && !slots_.back().seq) {
    elems_.pop_back();
    slots_.pop_back();
  }
  // Far elements kept as properties.
  auto& all = props_.All();
  for (std::size_t k = all.size(); k-- > 0;) {
    std::int64_t i = ArrayIndex(all[k].name->s());
    if (i >= static_cast<std::int64_t>(from) && i < static_cast<std::int64_t>(to) && !(all[k].flags & flag::DontDelete))
      props_.Remove(&all[k]);
  }
  (void)vm;
}

bool ArrayObject::GetElem(Vm& vm, std::int64_t i, Value* out) {
  if (i < 0) return false;
  if (Present(static_cast<std::size_t>(i))) {
    *out = elems_[static_cast<std::size_t>(i)];
    return true;
  }
  if (static_cast<std::size_t>(i) < elems_.size()) return false;
  Property* p = FindOwn(vm.Intern(std::to_string(i)), true);
  if (!p) return false;
  *out = p->getter ? vm.Call(Value(p->getter), Value(this), {}) : p->value;
  return true;
}

void ArrayObject::SetElem(Vm& vm, std::int64_t i, Value v) { vm.Set(this, vm.Intern(std::to_string(i)), v); }

bool ArrayObject::DeleteElem(Vm& vm, std::int64_t i) { return vm.Delete(this, vm.Intern(std::to_string(i))); }

void ArrayObject::Append(Vm& vm, Value v) {
  Sync();
  if (length_ >= 0 && static_cast<std::size_t>(length_) == elems_.size() && elems_.size() < kDenseMax) {
    elems_.push_back(v);
    slots_.push_back(ElemSlot{props_.NextSeq(), 0});
    ++length_;
    return;
  }
  SetElem(vm, length_, v);
}

void ArrayObject::OwnNamesInOrder(Vm& vm, std::vector<std::pair<Str*, bool>>& out) {
  Sync();
  std::vector<std::pair<std::uint32_t, std::size_t>> order;  // seq, dense index or props position + size
  for (std::size_t i = 0; i < elems_.size(); ++i)
    if (slots_[i].seq) order.emplace_back(slots_[i].seq, i);
  const auto& all = props_.All();
  for (std::size_t k = 0; k < all.size(); ++k) order.emplace_back(all[k].seq, elems_.size() + k);
  std::sort(order.begin(), order.end());
  for (auto [seq, at] : order) {
    if (at < elems_.size()) {
      out.emplace_back(vm.Intern(std::to_string(at)), !(slots_[at].flags & flag::DontEnum));
    } else {
      const Property& p = all[at - elems_.size()];
      out.emplace_back(p.name, !(p.flags & flag::DontEnum));
    }
  }
}

}  // namespace avm1
