/*
 * Turns the body of a bitmap-defining tag into a character id and a premultiplied render bitmap.
 * DecodeBitmapTag reads the id, then routes by tag code to one of four paths. These are JPEG data
 * with the shared tables, sniffed PNG, GIF or JPEG data, such data followed by a zlib alpha plane,
 * or zlib-compressed lossless pixels checked against the size limits first. Failures write a
 * reason into the optional error string and yield nothing.
 */
#include "engine/bitmaps/bitmap_tags.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "engine/bitmaps/bitmap_limits.h"
#include "engine/bitmaps/image_decoders.h"
#include "swf/records/reader.h"
#include "swf/tag_codes.h"

namespace bitmaps {

namespace {

void Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
}

// Inflates into exactly `size` bytes; a stream that ends early leaves zeros.
// False when not even a byte came out.
bool InflateExactly(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out, std::size_t size) {
  out.assign(size, 0);
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(size);
  int rc = Z_OK;
  while (rc == Z_OK && z.avail_out > 0) rc = inflate(&z, Z_NO_FLUSH);
  const std::size_t produced = size - z.avail_out;
  inflateEnd(&z);
  // Partial output counts as success, and a zero size succeeds without any input.
  return produced > 0 || size == 0;
}

std::uint32_t Pack(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  // Stored colour is premultiplied; a colour above its alpha is clamped so it
  // cannot brighten what lies below.
  return (a << 24) | (std::min(r, a) << 16) | (std::min(g, a) << 8) | std::min(b, a);
}

std::optional<render::Bitmap> DecodeImageData(std::span<const std::uint8_t> data, std::span<const std::uint8_t> tables,
                                              std::string* error) {
  // Anything other than PNG or GIF goes to the JPEG decoder with the given tables.
  switch (SniffImageFormat(data)) {
    case ImageFormat::Png:
      return DecodePng(data, error);
    case ImageFormat::Gif:
      return DecodeGif(data, error);
    case ImageFormat::Jpeg:
      break;
  }
  return DecodeJpeg(data, tables, error);
}

// JPEG3/4: the alpha plane, one byte a pixel, premultiplies the JPEG's colour.
void ApplyAlpha(render::Bitmap& b, std::span<const std::uint8_t> compressed, std::string* error) {
  std::vector<std::uint8_t> alpha;
  const std::size_t n = static_cast<std::size_t>(b.width) * b.height;
  // With no plane, the pixels keep their decoded words and opaque flag.
  if (compressed.empty()) return;  // no alpha: opaque
  if (!InflateExactly(compressed, alpha, n)) {
    Fail(error, "bitmap alpha plane is not zlib data");
    return;
  }
  // A plane shorter than width * height leaves zero alpha, so the remaining pixels become fully
  // transparent black.
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t a = alpha[i], p = b.pixels[i];
    auto pm = [a](std::uint32_t v) { return (v * a + 127) / 255; };
    b.pixels[i] = (a << 24) | (pm((p >> 16) & 0xFF) << 16) | (pm((p >> 8) & 0xFF) << 8) | pm(p & 0xFF);
    // The flag is only ever cleared here; an all-255 plane leaves it as decoded.
    if (a != 255) b.opaque = false;
  }
}

std::optional<render::Bitmap> DecodeLossless(bool withAlpha, swf::Reader& r, std::string* error) {
  const std::uint8_t format = r.U8();
  const int width = r.U16(), height = r.U16();
  // Format 3 is colour-mapped, 4 holds 5-bit channels in two bytes, and 5 holds four bytes a
  // pixel.
  if (format != 3 && format != 4 && format != 5) {
    Fail(error, "lossless bitmap of unknown format " + std::to_string(format));
    return std::nullopt;
  }
  // Checked before the table size or any pixel memory depends on the width and height.
  if (!BitmapSizeAllowed(width, height)) {
    Fail(error, "lossless bitmap larger than the bitmap limits (or empty)");
    return std::nullopt;
  }
  // The stored byte is one less than the table length, so 0 means one colour.
  const int colors = format == 3 ? r.U8() + 1 : 0;
  if (r.overrun()) {
    Fail(error, "lossless bitmap header cut short");
    return std::nullopt;
  }
  const std::span<const std::uint8_t> compressed = r.Rest();
  const int entry = withAlpha ? 4 : 3;
  // Rows are padded to 32 bits.
  const std::size_t rowBytes = format == 3   ? (static_cast<std::size_t>(width) + 3) & ~std::size_t{3}
                               : format == 4 ? (static_cast<std::size_t>(width) * 2 + 3) & ~std::size_t{3}
                                             : static_cast<std::size_t>(width) * 4;
  // For example, format 3 with width 5 and 2 colours without alpha gives rows of 8 bytes and a
  // 6-byte table before them.
  const std::size_t tableBytes = static_cast<std::size_t>(colors) * entry;
  std::vector<std::uint8_t> raw;
  if (!InflateExactly(compressed, raw, tableBytes + rowBytes * height)) {
    Fail(error, "lossless bitmap data is not zlib data");
    return std::nullopt;
  }
  render::Bitmap b;
  b.width = width;
  b.height = height;
  b.pixels.resize(static_cast<std::size_t>(width) * height);
  // Indices past the table read transparent black with alpha, or opaque black without.
  std::vector<std::uint32_t> table(256, withAlpha ? 0u : 0xFF000000u);
  for (int i = 0; i < colors; ++i) {
    const std::uint8_t* c = &raw[static_cast<std::size_t>(i) * entry];
    // Table entries hold R, G, B and then A, so alpha comes last here, unlike in the 32-bit
    // pixels.
    table[i] = withAlpha ? Pack(c[3], c[0], c[1], c[2]) : Pack(255, c[0], c[1], c[2]);
  }
  const std::uint8_t* rows = raw.data() + tableBytes;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = rows + rowBytes * y;
    std::uint32_t* out = &b.pixels[static_cast<std::size_t>(y) * width];
    for (int x = 0; x < width; ++x) {
      if (format == 3) {
        out[x] = table[row[x]];
      } else if (format == 4) {
        // A big-endian 16-bit value holds red in bits 10 to 14, green in bits 5 to 9 and blue in
        // bits 0 to 4.
        const std::uint32_t v = (static_cast<std::uint32_t>(row[x * 2]) << 8) | row[x * 2 + 1];
        // Copies the top bits into the low ones, so 31 widens to 255 and 16 to 132.
        auto wide = [](std::uint32_t c5) { return (c5 << 3) | (c5 >> 2); };
        out[x] = Pack(255, wide((v >> 10) & 31), wide((v >> 5) & 31), wide(v & 31));
      } else {
        const std::uint8_t* p = row + x * 4;  // lossless: reserved, R, G, B; lossless 2: A, R, G, B
        out[x] = Pack(withAlpha ? p[0] : 255, p[1], p[2], p[3]);
      }
    }
  }
  // Only the alpha variant computes the flag; without alpha it is left untouched.
  if (withAlpha)
    b.opaque = std::all_of(b.pixels.begin(), b.pixels.end(), [](std::uint32_t p) { return p >> 24 == 255; });
  return b;
}

}  // namespace

std::optional<DecodedBitmap> DecodeBitmapTag(std::uint16_t code, std::span<const std::uint8_t> body,
                                             std::span<const std::uint8_t> tables, std::string* error) {
  swf::Reader r(body);
  DecodedBitmap out;
  out.id = r.U16();
  if (r.overrun()) {
    Fail(error, "bitmap tag without a character id");
    return std::nullopt;
  }
  std::optional<render::Bitmap> bitmap;
  switch (code) {
    case swf::tag::DefineBits:
      // Only this tag uses the separately stored JPEG tables.
      bitmap = DecodeJpeg(r.Rest(), tables, error);
      break;
    case swf::tag::DefineBitsJPEG2:
      bitmap = DecodeImageData(r.Rest(), {}, error);
      break;
    case swf::tag::DefineBitsJPEG3:
    case swf::tag::DefineBitsJPEG4: {
      const std::uint32_t alphaOffset = r.U32();
      if (code == swf::tag::DefineBitsJPEG4) r.U16();  // deblocking filter strength: not applied
      const std::span<const std::uint8_t> rest = r.Rest();
      // The offset counts from the end of the header fields and must fit inside the remaining
      // bytes.
      if (r.overrun() || alphaOffset > rest.size()) {
        Fail(error, "JPEG alpha offset beyond the tag");
        return std::nullopt;
      }
      const auto image = rest.first(alphaOffset);
      bitmap = DecodeImageData(image, {}, error);
      // PNG and GIF data carry their own alpha.
      if (bitmap && SniffImageFormat(image) == ImageFormat::Jpeg) ApplyAlpha(*bitmap, rest.subspan(alphaOffset), error);
      break;
    }
    case swf::tag::DefineBitsLossless:
    case swf::tag::DefineBitsLossless2:
      bitmap = DecodeLossless(code == swf::tag::DefineBitsLossless2, r, error);
      break;
    default:
      Fail(error, "not a bitmap tag");
      return std::nullopt;
  }
  if (!bitmap) return std::nullopt;
  out.bitmap = std::move(*bitmap);
  return out;
}

}  // namespace bitmaps
