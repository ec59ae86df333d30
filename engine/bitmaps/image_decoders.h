#pragma once
// JPEG, PNG and GIF data into premultiplied ARGB bitmaps, through libjpeg-turbo,
// libpng and giflib. Each refuses images over the size limits before it
// allocates their pixels and says why in `error` when it returns nothing; a
// stream that breaks off part-way gives the rows decoded so far, with `error`
// set as a warning.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/render/bitmap.h"

namespace bitmaps {

// JPEG data as SWF stores it: `tables` (JPEGTables, may be empty) holds the
// quantisation and Huffman tables that DefineBits images leave out. The
// misplaced end/start marker pair (FF D9 FF D8) some authoring tools wrote
// inside the stream is removed first.
std::optional<render::Bitmap> DecodeJpeg(std::span<const std::uint8_t> data, std::span<const std::uint8_t> tables,
                                         std::string* error);
std::optional<render::Bitmap> DecodePng(std::span<const std::uint8_t> data, std::string* error);
// The first image of a GIF; its transparent colour becomes alpha 0.
std::optional<render::Bitmap> DecodeGif(std::span<const std::uint8_t> data, std::string* error);

enum class ImageFormat { Jpeg, Png, Gif };
// By signature; anything not PNG or GIF is taken for JPEG.
ImageFormat SniffImageFormat(std::span<const std::uint8_t> data);

}  // namespace bitmaps
