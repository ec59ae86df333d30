// Feeds arbitrary bytes to the bitmap tag decoders (JPEG with tables and
// alpha, PNG, GIF, lossless). The first byte picks the tag; DefineBits takes
// its tables from the next 128 bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/bitmaps/bitmap_tags.h"
#include "swf/tag_codes.h"

namespace {
constexpr std::size_t kMaxInput = 1 << 18;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > kMaxInput) return 0;
  static constexpr std::uint16_t kTags[] = {swf::tag::DefineBits,         swf::tag::DefineBitsJPEG2,
                                            swf::tag::DefineBitsJPEG3,    swf::tag::DefineBitsJPEG4,
                                            swf::tag::DefineBitsLossless, swf::tag::DefineBitsLossless2};
  const std::uint16_t code = kTags[data[0] % 6];
  std::span<const std::uint8_t> body(data + 1, size - 1), tables;
  if (code == swf::tag::DefineBits && body.size() > 128) {
    tables = body.first(128);
    body = body.subspan(128);
  }
  std::string error;
  bitmaps::DecodeBitmapTag(code, body, tables, &error);
  return 0;
}
