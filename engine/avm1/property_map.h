#pragma once
// An object's own properties in insertion order, keyed by atom. Lookups are
// case-sensitive from SWF 7 on and case-insensitive before (by lower-case
// atom). Small maps scan; larger ones keep a hash index.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/avm1/value.h"

namespace avm1 {

namespace flag {
constexpr std::uint16_t DontEnum = 1;
constexpr std::uint16_t DontDelete = 2;
constexpr std::uint16_t ReadOnly = 4;
// Version gates: the property exists only for movies of at least that version.
constexpr std::uint16_t Version6 = 0x80;
constexpr std::uint16_t Version7 = 0x400;
constexpr std::uint16_t NotVersion6 = 0x100;  // absent for SWF 6 movies only
constexpr std::uint16_t Version8 = 0x1000;
constexpr std::uint16_t Version9 = 0x2000;
constexpr std::uint16_t Version10 = 0x4000;
constexpr std::uint16_t VersionMask = Version6 | NotVersion6 | Version7 | Version8 | Version9 | Version10;
}  // namespace flag

// Whether a property with `flags` exists for a movie of `version`.
inline bool VisibleIn(std::uint16_t flags, int version) {
  if (!(flags & flag::VersionMask)) return true;
  if ((flags & flag::Version10) && version < 10) return false;
  if ((flags & flag::Version9) && version < 9) return false;
  if ((flags & flag::Version8) && version < 8) return false;
  if ((flags & flag::Version7) && version < 7) return false;
  if ((flags & flag::Version6) && version < 6) return false;
  if ((flags & flag::NotVersion6) && version == 6) return false;
  return true;
}

struct Property {
  Str* name = nullptr;  // atom as first written
  Str* key = nullptr;   // lower-case atom
  Value value;
  Object* getter = nullptr;  // addProperty: a getter makes this a virtual property
  Object* setter = nullptr;
  std::uint16_t flags = 0;
  std::uint32_t seq = 0;  // when it was added, among its object's properties
  // How deep this property's getter and setter are running now, the two
  // counted together.
  std::uint8_t depth = 0;
  bool Virtual() const { return getter != nullptr; }
};

class PropertyMap {
 public:
  // `atom` must be interned.
  Property* Find(Str* atom, bool caseSensitive) {
    if (index_) return FindIndexed(atom, caseSensitive);
    if (caseSensitive) {
      for (auto& p : props_)
        if (p.name == atom) return &p;
    } else {
      Str* key = atom->lower_;
      for (auto& p : props_)
        if (p.key == key) return &p;
    }
    return nullptr;
  }
  Property& Add(Str* atom);
  bool Remove(Property* p);
  std::vector<Property>& All() { return props_; }
  const std::vector<Property>& All() const { return props_; }
  std::size_t Size() const { return props_.size(); }
  // The next number in the order of addition (array elements share it).
  std::uint32_t NextSeq() { return nextSeq_++; }
  void Trace(Tracer& t) const;

 private:
  Property* FindIndexed(Str* atom, bool caseSensitive);
  void Reindex();
  std::vector<Property> props_;
  std::uint32_t nextSeq_ = 1;
  // lower-case atom -> positions of the properties with that key
  std::unique_ptr<std::unordered_multimap<Str*, std::uint32_t>> index_;
};

}  // namespace avm1
