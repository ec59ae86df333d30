#pragma once
// Reading a whole local file for a load, with a cap on its size.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::loading {

// The bytes of the file at `path`; none when the path is empty, the file
// cannot be read, or it holds more than `maxBytes` (reading stops there).
std::optional<std::vector<std::uint8_t>> ReadLocalFile(const std::string& path, std::size_t maxBytes);

}  // namespace engine::loading
