#pragma once
// The per-movie garbage-collected heap of script values. Every string,
// object and scope is a cell owned here; values hold plain pointers to cells.
// Collection is mark-and-sweep from the roots the VM and its host name, run
// only at safe points (no native code holding unrooted pointers).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace avm1 {

class Tracer;

class Cell {
 public:
  virtual ~Cell() = default;
  virtual void Trace(Tracer&) {}
  // Approximate bytes owned, for the memory cap.
  virtual std::size_t Bytes() const { return 64; }
  bool marked_ = false;
};

// An immutable string. Interned strings (atoms) are unique per content and
// know their lower-case atom, which is the key of case-insensitive lookups.
class Str final : public Cell {
 public:
  explicit Str(std::string s);
  std::size_t Bytes() const override { return sizeof(Str) + s_.capacity(); }
  const std::string& s() const { return s_; }
  bool Ascii() const { return ascii_; }
  // Length in UTF-16 code units (characters of the string for scripts).
  std::size_t Length() const;
  void Trace(Tracer& t) override;

  std::string s_;
  bool ascii_ = true;
  Str* atom_ = nullptr;   // the interned equal string, once known
  Str* lower_ = nullptr;  // for atoms: the atom of the lower-cased text
};

class Tracer {
 public:
  void Mark(Cell* c) {
    if (c && !c->marked_) {
      c->marked_ = true;
      pending_.push_back(c);
    }
  }
  void Drain() {
    while (!pending_.empty()) {
      Cell* c = pending_.back();
      pending_.pop_back();
      c->Trace(*this);
    }
  }

 private:
  std::vector<Cell*> pending_;
};

class Heap {
 public:
  Heap();
  ~Heap();
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;

  template <class T, class... A>
  T* New(A&&... args) {
    auto cell = std::make_unique<T>(std::forward<A>(args)...);
    T* p = cell.get();
    bytes_ += p->Bytes();
    cells_.push_back(std::move(cell));
    return p;
  }
  Str* NewStr(std::string s) { return New<Str>(std::move(s)); }
  // The atom for `text` (made on first use).
  Str* Intern(std::string_view text);
  // The atom for `text` if one exists, else null: then no property anywhere has that name.
  Str* FindAtom(std::string_view text) const {
    const auto it = atoms_.find(text);
    return it == atoms_.end() ? nullptr : it->second;
  }
  Str* Intern(Str* s) {
    if (s->atom_) return s->atom_;
    s->atom_ = Intern(std::string_view(s->s_));
    return s->atom_;
  }

  // Mark-and-sweep: `markRoots` marks every root with the tracer.
  template <class F>
  void Collect(F&& markRoots) {
    Tracer t;
    markRoots(t);
    t.Drain();
    Sweep();
  }
  std::size_t Bytes() const { return bytes_; }
  std::size_t CellCount() const { return cells_.size(); }
  std::size_t BytesSinceCollect() const { return bytes_ - bytesAfterCollect_; }
  std::size_t LiveBytesAtCollect() const { return bytesAfterCollect_; }

 private:
  void Sweep();
  std::vector<std::unique_ptr<Cell>> cells_;
  std::unordered_map<std::string_view, Str*> atoms_;
  std::size_t bytes_ = 0;
  std::size_t bytesAfterCollect_ = 0;
};

}  // namespace avm1
