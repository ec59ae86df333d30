// PNG through libpng's simplified API (it keeps its own error handling inside
// the library) and GIF through giflib's record-level API, so that an image's
// size is checked before its pixels are allocated.
#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/bitmaps/bitmap_limits.h"
#include "engine/bitmaps/image_decoders.h"

namespace bitmaps {

namespace {

std::uint32_t Premultiply(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  auto pm = [a](std::uint32_t v) { return (v * a + 127) / 255; };
  return (a << 24) | (pm(r) << 16) | (pm(g) << 8) | pm(b);
}

void Fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
}

}  // namespace

ImageFormat SniffImageFormat(std::span<const std::uint8_t> d) {
  static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (d.size() >= 8 && std::memcmp(d.data(), kPng, 8) == 0) return ImageFormat::Png;
  if (d.size() >= 6 && std::memcmp(d.data(), "GIF8", 4) == 0 && (d[4] == '7' || d[4] == '9') && d[5] == 'a')
    return ImageFormat::Gif;
  return ImageFormat::Jpeg;
}

std::optional<render::Bitmap> DecodePng(std::span<const std::uint8_t> data, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
    Fail(error, std::string("PNG: ") + image.message);
    return std::nullopt;
  }
  if (!BitmapSizeAllowed(image.width, image.height)) {
    png_image_free(&image);
    Fail(error, "PNG larger than the bitmap limits");
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    Fail(error, std::string("PNG: ") + image.message);
    png_image_free(&image);
    return std::nullopt;
  }
  render::Bitmap b;
  b.width = static_cast<int>(image.width);
  b.height = static_cast<int>(image.height);
  b.pixels.resize(static_cast<std::size_t>(b.width) * b.height);
  for (std::size_t i = 0; i < b.pixels.size(); ++i) {
    const std::uint8_t* p = &rgba[i * 4];
    b.pixels[i] = Premultiply(p[3], p[0], p[1], p[2]);
    if (p[3] != 255) b.opaque = false;
  }
  return b;
}

namespace {

struct GifInput {
  std::span<const std::uint8_t> data;
  std::size_t at = 0;
};

extern "C" int ReadGifBytes(GifFileType* gif, GifByteType* out, int n) {
  auto* in = static_cast<GifInput*>(gif->UserData);
  const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0)), in->data.size() - in->at);
  std::memcpy(out, in->data.data() + in->at, take);
  in->at += take;
  return static_cast<int>(take);
}

struct GifCloser {
  void operator()(GifFileType* g) const {
    int err = 0;
    DGifCloseFile(g, &err);
  }
};

}  // namespace

std::optional<render::Bitmap> DecodeGif(std::span<const std::uint8_t> data, std::string* error) {
  GifInput input{data};
  int err = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, ReadGifBytes, &err));
  if (!gif) {
    Fail(error, std::string("GIF: ") + GifErrorString(err));
    return std::nullopt;
  }
  int transparent = -1;
  while (true) {
    GifRecordType type;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) break;
    if (type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR) break;
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4 && (ext[1] & 1)) transparent = ext[4];
      while (ext) {
        if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) {
          ext = nullptr;
          break;
        }
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) break;
    const GifImageDesc& desc = gif->Image;
    const int sw = std::max(gif->SWidth, desc.Left + desc.Width), sh = std::max(gif->SHeight, desc.Top + desc.Height);
    if (!BitmapSizeAllowed(sw, sh) || !BitmapSizeAllowed(desc.Width, desc.Height)) {
      Fail(error, "GIF larger than the bitmap limits");
      return std::nullopt;
    }
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    render::Bitmap b;
    b.width = sw;
    b.height = sh;
    b.pixels.assign(static_cast<std::size_t>(sw) * sh, 0);
    b.opaque = false;
    std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
    auto putRow = [&](int y) {
      for (int x = 0; x < desc.Width; ++x) {
        const int index = line[x];
        std::uint32_t px = 0;
        if (index != transparent && map && index < map->ColorCount) {
          const GifColorType& c = map->Colors[index];
          px = 0xFF000000u | (static_cast<std::uint32_t>(c.Red) << 16) | (static_cast<std::uint32_t>(c.Green) << 8) |
               c.Blue;
        }
        b.pixels[static_cast<std::size_t>(desc.Top + y) * sw + desc.Left + x] = px;
      }
    };
    bool ok = true;
    if (desc.Interlace) {
      static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4 && ok; ++pass)
        for (int y = kStart[pass]; y < desc.Height && ok; y += kStep[pass]) {
          ok = DGifGetLine(gif.get(), line.data(), desc.Width) != GIF_ERROR;
          if (ok) putRow(y);
        }
    } else {
      for (int y = 0; y < desc.Height && ok; ++y) {
        ok = DGifGetLine(gif.get(), line.data(), desc.Width) != GIF_ERROR;
        if (ok) putRow(y);
      }
    }
    if (!ok) Fail(error, "GIF (partly decoded): data ends early");
    return b;
  }
  Fail(error, "GIF: no image");
  return std::nullopt;
}

}  // namespace bitmaps
