#pragma once
// Reads bit-packed SWF fields (most significant bit first). Reading past the
// end yields zero bits and sets overrun(), so callers check once at the end.
#include <cstddef>
#include <cstdint>
#include <span>

class BitReader {
 public:
  explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // An unsigned field of n bits, 0 <= n <= 32.
  std::uint32_t Unsigned(int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      const std::size_t byte = bit_ >> 3;
      std::uint32_t b = 0;
      if (byte < bytes_.size()) {
        b = (bytes_[byte] >> (7 - (bit_ & 7))) & 1u;
      } else {
        overrun_ = true;
      }
      v = (v << 1) | b;
      ++bit_;
    }
    return v;
  }
  // A two's-complement field of n bits, sign-extended.
  std::int32_t Signed(int n) {
    const std::uint32_t v = Unsigned(n);
    if (n <= 0 || n >= 32) return static_cast<std::int32_t>(v);
    const std::uint32_t sign = 1u << (n - 1);
    return static_cast<std::int32_t>((v ^ sign) - sign);
  }
  // Bytes touched so far, counting a partly read byte as whole.
  std::size_t BytesUsed() const { return (bit_ + 7) >> 3; }
  bool overrun() const { return overrun_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t bit_ = 0;
  bool overrun_ = false;
};
