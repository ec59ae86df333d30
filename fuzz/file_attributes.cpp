// Reads random bytes as a decoded movie body's first tag (FileAttributes).
#include "engine/loading/file_attributes.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)engine::loading::ReadFileAttributes(std::span(data, size));
  return 0;
}
