#include "engine/loading/local_file.h"

#include <fstream>

namespace engine::loading {

std::optional<std::vector<std::uint8_t>> ReadLocalFile(const std::string& path, std::size_t maxBytes) {
  if (path.empty()) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    if (bytes.size() > maxBytes) return std::nullopt;
  }
  return bytes;
}

}  // namespace engine::loading
