/*
 * Makes test images, encodes them as JPEG, PNG and GIF through libjpeg, libpng and giflib, and
 * wraps images or encoded data in SWF bitmap tags. JpegOut owns one libjpeg compressor writing to
 * memory: the constructor sets it up, the caller starts compression or writes tables, Scan feeds
 * rows and finishes, and Take copies the bytes out. Lossless pixels and JPEG alpha planes are
 * compressed by Deflate.
 */
#include "tests/support/image_writer.h"

#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "swf/tag_codes.h"

namespace {

// Only the low 16 bits of v are written, low byte first.
void PutU16(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(Bytes& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

Bytes Deflate(const Bytes& in) {
  // compressBound gives the largest output zlib can produce, so one call at level 9 fits and the
  // buffer is then cut to the real size.
  uLongf size = compressBound(static_cast<uLong>(in.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), 9) != Z_OK)
    throw std::runtime_error("zlib");
  out.resize(size);
  return out;
}

struct JpegOut {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  // The 8 x 8 default serves EncodeJpegTables, which writes no image rows.
  JpegOut(int quality, int w = 8, int h = 8) {
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
  }
  void Scan(const TestImage& img) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(img.width) * 3);
    // Runs until libjpeg has taken every row, then finishes, which flushes the stream into buf so
    // Take sees it whole.
    while (c.next_scanline < c.image_height) {
      for (int x = 0; x < img.width; ++x) {
        const swf::Rgba p = img.At(x, static_cast<int>(c.next_scanline));
        row[x * 3] = p.r;
        row[x * 3 + 1] = p.g;
        row[x * 3 + 2] = p.b;
      }
      JSAMPROW r = row.data();
      jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
  }
  Bytes Take() {
    Bytes out(buf, buf + size);
    return out;
  }
  // buf was allocated by libjpeg's memory destination and is released with free after the
  // compressor is destroyed.
  ~JpegOut() {
    jpeg_destroy_compress(&c);
    std::free(buf);
  }
};

}  // namespace

TestImage QuadrantImage(int width, int height, std::uint8_t alpha) {
  TestImage img{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Red top left, green top right, blue bottom left and white bottom right, which alone takes
      // the given alpha; for width 5, columns 2 to 4 are the right half.
      const bool right = x >= width / 2, bottom = y >= height / 2;
      swf::Rgba c = !bottom ? (right ? swf::Rgba{0, 255, 0, 255} : swf::Rgba{255, 0, 0, 255})
                            : (right ? swf::Rgba{255, 255, 255, 255} : swf::Rgba{0, 0, 255, 255});
      if (right && bottom) c.a = alpha;
      img.pixels.push_back(c);
    }
  return img;
}

Bytes EncodeJpeg(const TestImage& image, int quality) {
  JpegOut j(quality, image.width, image.height);
  // TRUE writes the full tables into the stream, so this JPEG decodes on its own.
  jpeg_start_compress(&j.c, TRUE);
  j.Scan(image);
  return j.Take();
}

Bytes EncodeJpegTables(int quality) {
  JpegOut j(quality);
  jpeg_write_tables(&j.c);
  return j.Take();
}

Bytes EncodeJpegAbbreviated(const TestImage& image, int quality) {
  JpegOut j(quality, image.width, image.height);
  // Tables are left out of the stream, so decoding needs them from elsewhere, such as
  // EncodeJpegTables at the same quality.
  jpeg_suppress_tables(&j.c, TRUE);
  jpeg_start_compress(&j.c, FALSE);
  j.Scan(image);
  return j.Take();
}

Bytes EncodePng(const TestImage& image) {
  png_image p;
  std::memset(&p, 0, sizeof p);
  p.version = PNG_IMAGE_VERSION;
  p.width = static_cast<png_uint_32>(image.width);
  p.height = static_cast<png_uint_32>(image.height);
  p.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba;
  for (const auto& c : image.pixels) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
  png_alloc_size_t size = 0;
  // A first call with no buffer only reports the size needed.
  png_image_write_to_memory(&p, nullptr, &size, 0, rgba.data(), 0, nullptr);
  Bytes out(size);
  if (!png_image_write_to_memory(&p, out.data(), &size, 0, rgba.data(), 0, nullptr)) throw std::runtime_error("png");
  out.resize(size);
  return out;
}

namespace {
// giflib's write callback: appends each chunk to the Bytes given to EGifOpen and reports all of it
// written.
extern "C" int WriteGifBytes(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}
}  // namespace

Bytes EncodeGif(const TestImage& image) {
  std::vector<swf::Rgba> palette;
  std::vector<GifPixelType> indices;
  int transparent = -1;
  // Every fully transparent pixel shares one palette entry, added at the first such pixel; other
  // pixels share an entry when their RGB matches, whatever their alpha.
  for (const auto& c : image.pixels) {
    if (c.a == 0) {
      if (transparent < 0) {
        transparent = static_cast<int>(palette.size());
        palette.push_back({0, 0, 0, 0});
      }
      indices.push_back(static_cast<GifPixelType>(transparent));
      continue;
    }
    auto it = std::find_if(palette.begin(), palette.end(),
                           [&](const swf::Rgba& p) { return p.r == c.r && p.g == c.g && p.b == c.b && p.a != 0; });
    if (it == palette.end()) it = palette.insert(palette.end(), c);
    indices.push_back(static_cast<GifPixelType>(it - palette.begin()));
  }
  std::vector<GifColorType> colors(256);
  for (std::size_t i = 0; i < palette.size(); ++i) colors[i] = {palette[i].r, palette[i].g, palette[i].b};
  ColorMapObject* map = GifMakeMapObject(256, colors.data());
  Bytes out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, WriteGifBytes, &err);
  // Requests the GIF89 form, which the graphics control extension below needs.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, image.width, image.height, 8, 0, map);
  if (transparent >= 0) {
    GraphicsControlBlock gcb{0, false, 0, transparent};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
  }
  EGifPutImageDesc(gif, 0, 0, image.width, image.height, false, nullptr);
  for (int y = 0; y < image.height; ++y)
    EGifPutLine(gif, &indices[static_cast<std::size_t>(y) * image.width], image.width);
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  return out;
}

SwfTag DefineBitsLosslessTag(std::uint16_t id, const TestImage& img, int format, bool withAlpha) {
  Bytes body;
  PutU16(body, id);
  body.push_back(static_cast<std::uint8_t>(format));
  PutU16(body, static_cast<std::uint32_t>(img.width));
  PutU16(body, static_cast<std::uint32_t>(img.height));
  // With alpha, colours are premultiplied with rounding: 255 at alpha 128 becomes (255 * 128 +
  // 127) / 255 = 128.
  auto pm = [&](std::uint8_t v, std::uint8_t a) {
    return withAlpha ? static_cast<std::uint8_t>((v * a + 127) / 255) : v;
  };
  Bytes raw;
  // Format 3: a palette of distinct pixels, its size minus one in one byte, then one index per
  // pixel in rows padded to a multiple of 4 bytes, so width 5 gives rows of 8.
  if (format == 3) {
    std::vector<swf::Rgba> palette;
    Bytes indices;
    for (const auto& c : img.pixels) {
      auto it = std::find(palette.begin(), palette.end(), c);
      if (it == palette.end()) it = palette.insert(palette.end(), c);
      indices.push_back(static_cast<std::uint8_t>(it - palette.begin()));
    }
    body.push_back(static_cast<std::uint8_t>(palette.size() - 1));
    for (const auto& c : palette) {
      raw.insert(raw.end(), {pm(c.r, c.a), pm(c.g, c.a), pm(c.b, c.a)});
      if (withAlpha) raw.push_back(c.a);
    }
    const int row = (img.width + 3) & ~3;
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < row; ++x)
        raw.push_back(x < img.width ? indices[static_cast<std::size_t>(y) * img.width + x] : 0);
    }
  } else if (format == 4) {
    const int row = (img.width * 2 + 3) & ~3;
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        const swf::Rgba c = img.At(x, y);
        // Format 4: five bits per channel with red highest, high byte first, rows padded to 4
        // bytes; width 3 gives 6 bytes padded to 8.
        const std::uint32_t v = ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3);
        raw.insert(raw.end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v & 0xFF)});
      }
      for (int pad = img.width * 2; pad < row; ++pad) raw.push_back(0);
    }
  } else {
    // Any other format: four bytes per pixel, alpha (or 0 without alpha) first, then the colour
    // channels.
    for (const auto& c : img.pixels)
      raw.insert(raw.end(), {withAlpha ? c.a : std::uint8_t{0}, pm(c.r, c.a), pm(c.g, c.a), pm(c.b, c.a)});
  }
  const Bytes z = Deflate(raw);
  body.insert(body.end(), z.begin(), z.end());
  return {withAlpha ? swf::tag::DefineBitsLossless2 : swf::tag::DefineBitsLossless, body};
}

SwfTag DefineBitsJpeg2Tag(std::uint16_t id, const Bytes& data) {
  Bytes body;
  PutU16(body, id);
  body.insert(body.end(), data.begin(), data.end());
  return {swf::tag::DefineBitsJPEG2, body};
}

SwfTag DefineBitsJpeg3Tag(std::uint16_t id, const Bytes& jpeg, const TestImage& alphaFrom, bool jpeg4) {
  Bytes body;
  PutU16(body, id);
  // Byte length of the JPEG data, which marks where the zlib alpha plane begins.
  PutU32(body, static_cast<std::uint32_t>(jpeg.size()));
  // Only the JPEG4 form has this extra 16-bit field, written as 0.
  if (jpeg4) PutU16(body, 0);
  body.insert(body.end(), jpeg.begin(), jpeg.end());
  Bytes alpha;
  // One alpha byte per pixel, taken from alphaFrom rather than from the JPEG.
  for (const auto& c : alphaFrom.pixels) alpha.push_back(c.a);
  const Bytes z = Deflate(alpha);
  body.insert(body.end(), z.begin(), z.end());
  return {jpeg4 ? swf::tag::DefineBitsJPEG4 : swf::tag::DefineBitsJPEG3, body};
}
