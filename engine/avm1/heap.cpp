#include "engine/avm1/heap.h"

#include <algorithm>

#include "engine/data/case_fold.h"

namespace avm1 {

Str::Str(std::string s) : s_(std::move(s)) {
  for (unsigned char c : s_) {
    if (c >= 0x80) {
      ascii_ = false;
      break;
    }
  }
}

std::size_t Str::Length() const {
  if (ascii_) return s_.size();
  std::size_t n = 0;
  for (std::size_t i = 0; i < s_.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s_[i]);
    if ((c & 0xC0) != 0x80) n += (c >= 0xF0) ? 2 : 1;
  }
  return n;
}

void Str::Trace(Tracer& t) {
  t.Mark(atom_);
  t.Mark(lower_);
}

Heap::Heap() = default;
Heap::~Heap() = default;

Str* Heap::Intern(std::string_view text) {
  auto it = atoms_.find(text);
  if (it != atoms_.end()) return it->second;
  Str* s = NewStr(std::string(text));
  s->atom_ = s;
  atoms_.emplace(std::string_view(s->s_), s);
  const std::string lower = engine::data::FoldCase(text);
  s->lower_ = lower == text ? s : Intern(lower);
  return s;
}

void Heap::Sweep() {
  // Atoms are weak: drop the unmarked ones from the table first.
  for (auto it = atoms_.begin(); it != atoms_.end();) {
    if (!it->second->marked_)
      it = atoms_.erase(it);
    else
      ++it;
  }
  std::size_t kept = 0;
  bytes_ = 0;
  for (auto& cell : cells_) {
    if (cell->marked_) {
      cell->marked_ = false;
      bytes_ += cell->Bytes();
      cells_[kept++] = std::move(cell);
    }
  }
  cells_.resize(kept);
  bytesAfterCollect_ = bytes_;
}

}  // namespace avm1
