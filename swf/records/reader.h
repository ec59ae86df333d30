#pragma once
// Reads SWF records: little-endian byte fields and bit-packed fields (most
// significant bit first) from one cursor. Byte reads first skip to the next
// byte boundary, as the format aligns them. Reading past the end yields zeros
// and sets overrun(), so a record reader checks once at the end.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace swf {

// The longest frame label, instance, class or variable name kept; longer ones are cut.
inline constexpr std::size_t kMaxNameBytes = 4096;

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint8_t U8() {
    Align();
    const std::size_t at = bit_ >> 3;
    bit_ += 8;
    if (at >= bytes_.size()) {
      overrun_ = true;
      return 0;
    }
    return bytes_[at];
  }
  std::uint16_t U16() {
    const std::uint16_t lo = U8();
    return static_cast<std::uint16_t>(lo | (U8() << 8));
  }
  std::uint32_t U32() {
    const std::uint32_t lo = U16();
    return lo | (static_cast<std::uint32_t>(U16()) << 16);
  }
  std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
  std::int32_t S32() { return static_cast<std::int32_t>(U32()); }
  // 8.8 and 16.16 fixed point.
  double Fixed8() { return S16() / 256.0; }
  double Fixed16() { return S32() / 65536.0; }
  float Float32() {
    const std::uint32_t v = U32();
    float f;
    static_assert(sizeof f == sizeof v);
    __builtin_memcpy(&f, &v, sizeof f);
    return f;
  }
  // A NUL-terminated string (bytes as stored); stops at the end of the data.
  // Bytes past `maxBytes` are read over but not kept (names and labels are
  // capped so that a huge one costs no memory beyond the file's own).
  std::string String(std::size_t maxBytes = SIZE_MAX) {
    Align();
    std::string s;
    while (true) {
      if ((bit_ >> 3) >= bytes_.size()) {
        overrun_ = true;
        return s;
      }
      const char c = static_cast<char>(U8());
      if (c == '\0') return s;
      if (s.size() < maxBytes) s.push_back(c);
    }
  }

  // An unsigned field of n bits, 0 <= n <= 32.
  std::uint32_t Bits(int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      const std::size_t at = bit_ >> 3;
      std::uint32_t b = 0;
      if (at < bytes_.size()) {
        b = (bytes_[at] >> (7 - (bit_ & 7))) & 1u;
      } else {
        overrun_ = true;
      }
      v = (v << 1) | b;
      ++bit_;
    }
    return v;
  }
  // A two's-complement field of n bits, sign-extended.
  std::int32_t SignedBits(int n) {
    const std::uint32_t v = Bits(n);
    if (n <= 0 || n >= 32) return static_cast<std::int32_t>(v);
    const std::uint32_t sign = 1u << (n - 1);
    return static_cast<std::int32_t>((v ^ sign) - sign);
  }
  bool Flag() { return Bits(1) != 0; }
  // A signed n-bit 16.16 fixed-point field.
  double FixedBits(int n) { return SignedBits(n) / 65536.0; }

  void Align() { bit_ = (bit_ + 7) & ~std::size_t{7}; }
  // Bytes left after the current (aligned) position.
  std::size_t Remaining() const {
    const std::size_t at = (bit_ + 7) >> 3;
    return at >= bytes_.size() ? 0 : bytes_.size() - at;
  }
  // The rest of the data from the next byte boundary; the reader moves to its end.
  std::span<const std::uint8_t> Rest() {
    Align();
    const std::size_t at = bit_ >> 3;
    if (at >= bytes_.size()) return {};
    bit_ = bytes_.size() * 8;
    return bytes_.subspan(at);
  }
  std::size_t BytePosition() const { return (bit_ + 7) >> 3; }
  bool overrun() const { return overrun_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t bit_ = 0;
  bool overrun_ = false;
};

}  // namespace swf
