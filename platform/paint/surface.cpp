/*
 * Wraps a cairo image surface. Its size is recorded only when cairo reports success, so a failed
 * surface stays 0×0 and Valid() is false. PNG files are redrawn into a new ARGB32 surface. Pixel
 * reads and PNG writes flush cairo's pending drawing first.
 */
#include "platform/paint/surface.h"

#include <cstring>

namespace platform::paint {

Surface::Surface(int width, int height)
    : Surface(SurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height))) {}

// On a cairo error surface, width_ and height_ stay 0, so Pixel's bounds check rejects every
// coordinate.
Surface::Surface(SurfacePtr surface) : surface_(std::move(surface)) {
  if (cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS) {
    width_ = cairo_image_surface_get_width(surface_.get());
    height_ = cairo_image_surface_get_height(surface_.get());
  }
}

Surface Surface::FromPng(const std::string& path) {
  SurfacePtr png(cairo_image_surface_create_from_png(path.c_str()));
  // An unreadable file gives cairo's error surface, wrapped here with size 0×0.
  if (cairo_surface_status(png.get()) != CAIRO_STATUS_SUCCESS) return Surface(std::move(png));
  // Whatever format the file had, compare as ARGB32.
  const int w = cairo_image_surface_get_width(png.get());
  const int h = cairo_image_surface_get_height(png.get());
  Surface out(w, h);
  ContextPtr cr(cairo_create(out.Get()));
  cairo_set_source_surface(cr.get(), png.get(), 0, 0);
  // SOURCE copies the file's pixels, alpha included, rather than blending them over the new
  // surface's contents.
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr.get());
  return out;
}

std::uint32_t Surface::Pixel(int x, int y) const {
  // Out-of-range coordinates, and every coordinate on an empty surface, read as 0.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  cairo_surface_flush(surface_.get());
  std::uint32_t v;
  // Row y starts y*Stride bytes in, and each ARGB32 pixel takes 4 bytes. At stride 400, pixel (3,
  // 2) is at byte 812. cairo stores each pixel as one native-endian 32-bit word, so copying it
  // whole gives 0xAARRGGBB.
  std::memcpy(
      &v, Data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(Stride()) + static_cast<std::size_t>(x) * 4,
      4);
  return v;
}

const std::uint8_t* Surface::Data() const { return cairo_image_surface_get_data(surface_.get()); }
int Surface::Stride() const { return cairo_image_surface_get_stride(surface_.get()); }

bool Surface::WritePng(const std::string& path) const {
  cairo_surface_flush(surface_.get());
  // An empty surface returns false without writing anything.
  return Valid() && cairo_surface_write_to_png(surface_.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace platform::paint
