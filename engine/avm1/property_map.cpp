#include "engine/avm1/property_map.h"

#include "engine/avm1/object.h"

namespace avm1 {

namespace {
constexpr std::size_t kIndexFrom = 12;
}

Property* PropertyMap::FindIndexed(Str* atom, bool caseSensitive) {
  auto [b, e] = index_->equal_range(atom->lower_);
  Property* first = nullptr;
  for (auto it = b; it != e; ++it) {
    Property* p = &props_[it->second];
    if (!caseSensitive || p->name == atom) {
      if (!first || p < first) first = p;
      if (caseSensitive) return p;
    }
  }
  return first;
}

Property& PropertyMap::Add(Str* atom) {
  Property p;
  p.name = atom;
  p.key = atom->lower_;
  p.seq = nextSeq_++;
  props_.push_back(p);
  if (index_) {
    index_->emplace(p.key, static_cast<std::uint32_t>(props_.size() - 1));
  } else if (props_.size() > kIndexFrom) {
    Reindex();
  }
  return props_.back();
}

bool PropertyMap::Remove(Property* p) {
  if (p < props_.data() || p >= props_.data() + props_.size()) return false;
  props_.erase(props_.begin() + (p - props_.data()));
  if (index_) Reindex();
  return true;
}

void PropertyMap::Reindex() {
  index_ = std::make_unique<std::unordered_multimap<Str*, std::uint32_t>>();
  index_->reserve(props_.size() * 2);
  for (std::uint32_t i = 0; i < props_.size(); ++i) index_->emplace(props_[i].key, i);
}

void PropertyMap::Trace(Tracer& t) const {
  for (const auto& p : props_) {
    t.Mark(p.name);
    t.Mark(p.key);
    p.value.Trace(t);
    if (p.getter) t.Mark(static_cast<Cell*>(p.getter));
    if (p.setter) t.Mark(static_cast<Cell*>(p.setter));
  }
}

}  // namespace avm1
