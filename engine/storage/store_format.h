#pragma once
// The file format of one stored SharedObject, version 1, little-endian:
//   "TVSO" | u8 version | u32 payload bytes | u32 CRC-32 of the payload | payload
// payload = one value (the object's data, an Object):
//   u8 kind (StoredValue::Kind) then Boolean: u8; Number, Date: f64;
//   String: u32 bytes, UTF-8; Array: f64 length, members; Object: members
//   members = u32 count, then count x (u32 bytes + UTF-8 name, value)
// Anything that does not read back exactly (bad magic or checksum, a newer
// version, a short or long payload, nesting past the limit) is damaged.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/storage/stored_value.h"

namespace engine::storage {

inline constexpr std::uint8_t kStoreFormatVersion = 1;
inline constexpr std::size_t kStoreMaxDepth = 256;

// Empty when `data` nests deeper than kStoreMaxDepth.
std::optional<std::string> EncodeStore(const StoredValue& data);
std::optional<StoredValue> DecodeStore(std::span<const std::uint8_t> bytes);

}  // namespace engine::storage
