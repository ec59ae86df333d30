#pragma once
// Encoded images and bitmap tags for fixtures: JPEG (whole, tables-only and
// abbreviated), PNG, GIF, and the lossless bitmap formats.
#include <cstdint>
#include <vector>

#include "swf/records/geometry.h"
#include "tests/support/swf_writer.h"

// Straight RGBA pixels, row by row.
struct TestImage {
  int width = 0, height = 0;
  std::vector<swf::Rgba> pixels;
  swf::Rgba At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Four flat quadrants (red, green, blue, white), easy for lossy codecs.
TestImage QuadrantImage(int width, int height, std::uint8_t alpha = 255);

Bytes EncodeJpeg(const TestImage& image, int quality = 95);
// The tables alone (for a JPEGTables tag) and an image without them (DefineBits).
Bytes EncodeJpegTables(int quality = 95);
Bytes EncodeJpegAbbreviated(const TestImage& image, int quality = 95);
Bytes EncodePng(const TestImage& image);
// Colours are taken from the image (at most 255 of them); alpha 0 becomes the transparent index.
Bytes EncodeGif(const TestImage& image);

// DefineBitsLossless (format 3, 4 or 5) or DefineBitsLossless2 (3 or 5), premultiplying for the latter.
SwfTag DefineBitsLosslessTag(std::uint16_t id, const TestImage& image, int format, bool withAlpha);
// DefineBitsJPEG2 with any image data; JPEG3/4 add the alpha plane from `image`.
SwfTag DefineBitsJpeg2Tag(std::uint16_t id, const Bytes& data);
SwfTag DefineBitsJpeg3Tag(std::uint16_t id, const Bytes& jpeg, const TestImage& alphaFrom, bool jpeg4 = false);
