/*
 * Compares a rendered cairo image surface with a stored PNG, or writes the PNG when asked or when
 * it does not exist yet. Both pictures are unpremultiplied per pixel and compared channel by
 * channel; a pixel whose largest channel difference exceeds the tolerance counts as an outlier.
 */
#include "tests/support/golden.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

struct SurfaceCloser {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

// Straight RGBA of one ARGB32 (premultiplied) pixel.
void Unpack(std::uint32_t p, int out[4]) {
  // Reverses premultiplication with rounding and a clamp at 255: alpha 128 and stored red 64 give
  // (64 * 255 + 64) / 128 = 128. Fully transparent pixels become all zero.
  const int a = p >> 24;
  const auto un = [a](int c) { return a == 0 ? 0 : std::min(255, (c * 255 + a / 2) / a); };
  out[0] = un((p >> 16) & 0xFF);
  out[1] = un((p >> 8) & 0xFF);
  out[2] = un(p & 0xFF);
  out[3] = a;
}

}  // namespace

std::string CompareWithGolden(cairo_surface_t* surface, const std::string& dir, const std::string& name, int tolerance,
                              int maxOutliers) {
  const std::filesystem::path path = std::filesystem::path(dir) / (name + ".png");
  // Makes pending drawing land in the pixel data before it is written or read.
  cairo_surface_flush(surface);
  const char* update = std::getenv("TAVLO_UPDATE_GOLDEN");
  if ((update && std::string(update) == "1") || !std::filesystem::exists(path)) {
    std::filesystem::create_directories(path.parent_path());
    cairo_surface_write_to_png(surface, path.c_str());
    return "golden picture written: " + path.string();
  }
  std::unique_ptr<cairo_surface_t, SurfaceCloser> golden(cairo_image_surface_create_from_png(path.c_str()));
  if (cairo_surface_status(golden.get()) != CAIRO_STATUS_SUCCESS) return "cannot read " + path.string();
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  if (cairo_image_surface_get_width(golden.get()) != w || cairo_image_surface_get_height(golden.get()) != h) {
    return "size differs from " + path.string();
  }
  cairo_surface_t* g = golden.get();
  // A PNG without alpha loads in a format whose top byte is not alpha, so such pixels are forced
  // opaque below.
  const bool goldenArgb = cairo_image_surface_get_format(g) == CAIRO_FORMAT_ARGB32;
  int outliers = 0, worst = 0;
  for (int y = 0; y < h; ++y) {
    // Rows are reached through the stride, which can be wider than 4 bytes times the width.
    const auto* a = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                           y * cairo_image_surface_get_stride(surface));
    const auto* b =
        reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(g) + y * cairo_image_surface_get_stride(g));
    for (int x = 0; x < w; ++x) {
      int pa[4], pb[4];
      Unpack(a[x], pa);
      Unpack(goldenArgb ? b[x] : (b[x] | 0xFF000000u), pb);
      int diff = 0;
      for (int c = 0; c < 4; ++c) diff = std::max(diff, std::abs(pa[c] - pb[c]));
      worst = std::max(worst, diff);
      if (diff > tolerance) ++outliers;
    }
  }
  // The check fails only when more pixels than maxOutliers exceed the tolerance; the failing
  // render then goes to the temp directory.
  if (outliers > maxOutliers) {
    const std::string actual = (std::filesystem::temp_directory_path() / (name + ".actual.png")).string();
    cairo_surface_write_to_png(surface, actual.c_str());
    return std::to_string(outliers) + " pixels differ by more than " + std::to_string(tolerance) + " (worst " +
           std::to_string(worst) + "); actual picture in " + actual;
  }
  return {};
}
