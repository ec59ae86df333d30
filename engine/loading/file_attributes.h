#pragma once
// The FileAttributes tag a movie starts with (SWF 8 and later): its flags.
#include <cstdint>
#include <optional>
#include <span>

namespace engine::loading {

inline constexpr std::uint32_t kUseNetworkFlag = 0x01;
inline constexpr std::uint32_t kActionScript3Flag = 0x08;

// `body` is the decoded file after its 8-byte header (stage rectangle, rate,
// frame count, then tags). Nullopt when the first tag is not FileAttributes or
// the bytes end too early.
std::optional<std::uint32_t> ReadFileAttributes(std::span<const std::uint8_t> body);

}  // namespace engine::loading
