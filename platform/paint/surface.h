#pragma once
// An in-memory picture of the device screen: a cairo ARGB32 image surface
// (the same layout as SDL's ARGB8888), owned for its lifetime.
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>

namespace platform::paint {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

class Surface {
 public:
  Surface(int width, int height);
  // Reads a PNG file; an empty surface (Valid() false) when it cannot be read.
  static Surface FromPng(const std::string& path);

  bool Valid() const { return width_ > 0 && height_ > 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  cairo_surface_t* Get() const { return surface_.get(); }
  // Pixel (x, y) as 0xAARRGGBB; the surface is flushed first.
  std::uint32_t Pixel(int x, int y) const;
  const std::uint8_t* Data() const;
  int Stride() const;
  bool WritePng(const std::string& path) const;

 private:
  explicit Surface(SurfacePtr surface);
  SurfacePtr surface_;
  int width_ = 0, height_ = 0;
};

}  // namespace platform::paint
