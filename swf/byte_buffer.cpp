#include "swf/byte_buffer.h"

#include <algorithm>
#include <cstring>

void ByteBuffer::Reserve(std::size_t total) {
  if (total <= capacity_) return;
  auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(total);
  if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
  data_ = std::move(grown);
  capacity_ = total;
}

std::span<std::uint8_t> ByteBuffer::Tail(std::size_t minFree, std::size_t cap) {
  if (capacity_ - size_ < minFree && capacity_ < cap) {
    const std::size_t wanted = std::max(size_ + minFree, capacity_ * 2);
    Reserve(std::min(wanted, cap));
  }
  return {data_.get() + size_, capacity_ - size_};
}

void ByteBuffer::Append(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  if (capacity_ - size_ < bytes.size()) Reserve(std::max(size_ + bytes.size(), capacity_ * 2));
  std::memcpy(data_.get() + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}
