#pragma once
// A growable byte buffer whose spare room is left uninitialised, so that a
// decompressor can write straight into it without a zero-fill pass first.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

class ByteBuffer {
 public:
  ByteBuffer() = default;
  ByteBuffer(ByteBuffer&&) noexcept = default;
  ByteBuffer& operator=(ByteBuffer&&) noexcept = default;

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  const std::uint8_t* data() const { return data_.get(); }
  std::span<const std::uint8_t> Span() const { return {data_.get(), size_}; }

  // Makes room for at least `total` bytes in all; keeps the contents.
  void Reserve(std::size_t total);
  // Room after the contents, at least `minFree` bytes (when `cap` allows) and
  // never taking the capacity past `cap`. Grows by doubling.
  std::span<std::uint8_t> Tail(std::size_t minFree, std::size_t cap);
  // Marks `n` bytes of the tail as written.
  void Commit(std::size_t n) { size_ += n; }
  void Append(std::span<const std::uint8_t> bytes);

 private:
  std::unique_ptr<std::uint8_t[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};
