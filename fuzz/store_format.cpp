// Feeds arbitrary bytes to the SharedObject file reader, both as they are and
// behind a valid header (so the checksum does not stop the reader at once);
// whatever it reads must write back to the same bytes.
#include "engine/storage/store_format.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace {

void Check(std::span<const std::uint8_t> bytes) {
  const auto value = engine::storage::DecodeStore(bytes);
  if (!value) return;
  const auto written = engine::storage::EncodeStore(*value);
  if (!written || written->size() != bytes.size() ||
      !std::equal(written->begin(), written->end(), bytes.begin(),
                  [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }))
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  Check(std::span(data, size));
  std::string file = "TVSO";
  file += static_cast<char>(engine::storage::kStoreFormatVersion);
  const auto put = [&file](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(static_cast<std::uint32_t>(size));
  put(static_cast<std::uint32_t>(crc32(crc32(0, Z_NULL, 0), data, static_cast<uInt>(size))));
  file.append(reinterpret_cast<const char*>(data), size);
  Check(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
  return 0;
}
