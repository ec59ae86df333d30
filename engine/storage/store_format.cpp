#include "engine/storage/store_format.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace engine::storage {

namespace {

constexpr char kMagic[4] = {'T', 'V', 'S', 'O'};
constexpr std::size_t kHeaderBytes = 4 + 1 + 4 + 4;

void PutU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutF64(std::string& out, double d) {
  const auto bits = std::bit_cast<std::uint64_t>(d);
  for (int i = 0; i < 8; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

void PutText(std::string& out, const std::string& s) {
  PutU32(out, static_cast<std::uint32_t>(s.size()));
  out += s;
}

bool PutValue(std::string& out, const StoredValue& v, std::size_t depth) {
  if (depth > kStoreMaxDepth) return false;
  out += static_cast<char>(v.kind);
  switch (v.kind) {
    case StoredValue::Kind::Undefined:
    case StoredValue::Kind::Null:
      return true;
    case StoredValue::Kind::Boolean:
      out += static_cast<char>(v.boolean ? 1 : 0);
      return true;
    case StoredValue::Kind::Number:
    case StoredValue::Kind::Date:
      PutF64(out, v.number);
      return true;
    case StoredValue::Kind::String:
      PutText(out, v.text);
      return true;
    case StoredValue::Kind::Array:
      PutF64(out, v.number);
      break;
    case StoredValue::Kind::Object:
      break;
  }
  PutU32(out, static_cast<std::uint32_t>(v.members.size()));
  for (const auto& [name, member] : v.members) {
    PutText(out, name);
    if (!PutValue(out, member, depth + 1)) return false;
  }
  return true;
}

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool AtEnd() const { return pos_ == bytes_.size(); }

  std::optional<std::uint8_t> U8() {
    if (pos_ >= bytes_.size()) return std::nullopt;
    return bytes_[pos_++];
  }
  std::optional<std::uint32_t> U32() {
    if (bytes_.size() - pos_ < 4) return std::nullopt;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return v;
  }
  std::optional<double> F64() {
    if (bytes_.size() - pos_ < 8) return std::nullopt;
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 8;
    return std::bit_cast<double>(v);
  }
  std::optional<std::string> Text() {
    const auto n = U32();
    if (!n || bytes_.size() - pos_ < *n) return std::nullopt;
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), *n);
    pos_ += *n;
    return s;
  }

  std::optional<StoredValue> Value(std::size_t depth) {
    if (depth > kStoreMaxDepth) return std::nullopt;
    const auto kind = U8();
    if (!kind || *kind > static_cast<std::uint8_t>(StoredValue::Kind::Object)) return std::nullopt;
    StoredValue v;
    v.kind = static_cast<StoredValue::Kind>(*kind);
    switch (v.kind) {
      case StoredValue::Kind::Undefined:
      case StoredValue::Kind::Null:
        return v;
      case StoredValue::Kind::Boolean: {
        const auto b = U8();
        if (!b || *b > 1) return std::nullopt;
        v.boolean = *b == 1;
        return v;
      }
      case StoredValue::Kind::Number:
      case StoredValue::Kind::Date: {
        const auto d = F64();
        if (!d) return std::nullopt;
        v.number = *d;
        return v;
      }
      case StoredValue::Kind::String: {
        auto s = Text();
        if (!s) return std::nullopt;
        v.text = std::move(*s);
        return v;
      }
      case StoredValue::Kind::Array: {
        const auto d = F64();
        if (!d) return std::nullopt;
        v.number = *d;
        break;
      }
      case StoredValue::Kind::Object:
        break;
    }
    const auto count = U32();
    // Each member takes at least 5 bytes: a count past the rest is damage, not a reason to reserve.
    if (!count || *count > (bytes_.size() - pos_) / 5) return std::nullopt;
    v.members.reserve(*count);
    for (std::uint32_t i = 0; i < *count; ++i) {
      auto name = Text();
      if (!name) return std::nullopt;
      auto member = Value(depth + 1);
      if (!member) return std::nullopt;
      v.members.emplace_back(std::move(*name), std::move(*member));
    }
    return v;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  while (size > 0) {
    const auto chunk = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
    crc = crc32(crc, data, chunk);
    data += chunk;
    size -= chunk;
  }
  return static_cast<std::uint32_t>(crc);
}

}  // namespace

std::optional<std::string> EncodeStore(const StoredValue& data) {
  std::string payload;
  if (!PutValue(payload, data, 0)) return std::nullopt;
  std::string out(kMagic, 4);
  out += static_cast<char>(kStoreFormatVersion);
  PutU32(out, static_cast<std::uint32_t>(payload.size()));
  PutU32(out, Crc32(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size()));
  out += payload;
  return out;
}

std::optional<StoredValue> DecodeStore(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, 4) != 0) return std::nullopt;
  Reader header(bytes.subspan(4, kHeaderBytes - 4));
  const auto version = header.U8();
  const auto size = header.U32();
  const auto crc = header.U32();
  if (!version || *version != kStoreFormatVersion || !size || !crc) return std::nullopt;
  const auto payload = bytes.subspan(kHeaderBytes);
  if (payload.size() != *size || Crc32(payload.data(), payload.size()) != *crc) return std::nullopt;
  Reader body(payload);
  auto value = body.Value(0);
  if (!value || !body.AtEnd()) return std::nullopt;
  return value;
}

}  // namespace engine::storage
