#pragma once
// The bitmap definition tags into bitmaps: DefineBits (with the movie's
// JPEGTables), DefineBitsJPEG2/3/4 (JPEG, or PNG/GIF data; JPEG3/4 add a
// zlib-compressed alpha plane) and DefineBitsLossless/2 (8-bit colour-mapped,
// 15-bit and 24/32-bit pixels, zlib-compressed).
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/render/bitmap.h"

namespace bitmaps {

struct DecodedBitmap {
  std::uint16_t id = 0;
  render::Bitmap bitmap;
};

// `body` is the whole tag body (character id first); `jpegTables` the
// movie's JPEGTables (DefineBits only). Nothing, with `error` set, when the
// tag cannot give a bitmap; a bitmap with `error` set when part of it was
// damaged (the rest shows what decoded).
std::optional<DecodedBitmap> DecodeBitmapTag(std::uint16_t tagCode, std::span<const std::uint8_t> body,
                                             std::span<const std::uint8_t> jpegTables, std::string* error);

}  // namespace bitmaps
