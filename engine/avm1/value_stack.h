/*
 * Holds values in one heap array that starts at 1024 slots and doubles when full, copying every
 * live value into the new array.
 */
#pragma once
// The operand stack: a growable array with inlined push and pop (the hot path
// of every action).
#include <cstddef>
#include <memory>

#include "engine/avm1/value.h"

namespace avm1 {

class ValueStack {
 public:
  ValueStack() { Grow(1024); }
  void push_back(Value v) {
    if (size_ == cap_) Grow(cap_ * 2);
    data_[size_++] = v;
  }
  // pop_back and back assume at least one value is on the stack.
  void pop_back() { --size_; }
  Value& back() { return data_[size_ - 1]; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Growing past the capacity doubles it as often as needed; new slots read as undefined.
  void resize(std::size_t n) {
    while (n > cap_) Grow(cap_ * 2);
    for (std::size_t i = size_; i < n; ++i) data_[i] = Value();
    size_ = n;
  }
  Value& operator[](std::size_t i) { return data_[i]; }
  Value* begin() { return data_.get(); }
  Value* end() { return data_.get() + size_; }

 private:
  // References from back, operator[] or begin become stale after any push_back or resize that
  // grows.
  void Grow(std::size_t cap) {
    auto next = std::make_unique<Value[]>(cap);
    for (std::size_t i = 0; i < size_; ++i) next[i] = data_[i];
    data_ = std::move(next);
    cap_ = cap;
  }
  std::unique_ptr<Value[]> data_;
  std::size_t size_ = 0, cap_ = 0;
};

}  // namespace avm1
