#pragma once
// Compares a rendered picture with a golden PNG in tests/data/golden/ with a
// per-channel tolerance and an outlier count, never pixel-exact (cairo and
// pixman may round differently from build to build).
//
// Regenerate every golden picture after a deliberate change in drawing:
//   TAVLO_UPDATE_GOLDEN=1 build/dev/tests/test_render --gtest_filter='Picture*'
// then look at the new files before committing them.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/control/dispatch.h"
#include "render_cairo/cairo_renderer.h"

inline testing::AssertionResult MatchesGolden(const PixelSurface& got, const std::string& name, int tolerance = 8,
                                              int maxOutliers = 20) {
  const std::string path = std::string(TAVLO_SOURCE_DIR) + "/tests/data/golden/" + name + ".png";
  if (const char* update = std::getenv("TAVLO_UPDATE_GOLDEN"); update && *update == '1') {
    std::string error;
    if (!render::WritePng(got, path, &error))
      return testing::AssertionFailure() << "cannot write " << path << ": " << error;
    return testing::AssertionSuccess();
  }
  cairo_surface_t* want = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(want) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(want);
    return testing::AssertionFailure() << "no golden picture " << path << " (see tests/render/golden.h)";
  }
  // Read both as straight RGBA so that the comparison sees what a PNG shows.
  cairo_surface_flush(want);
  const int w = cairo_image_surface_get_width(want), h = cairo_image_surface_get_height(want);
  if (w != got.width || h != got.height) {
    cairo_surface_destroy(want);
    return testing::AssertionFailure() << name << ": size " << got.width << "x" << got.height << ", golden " << w << "x"
                                       << h;
  }
  const unsigned char* wd = cairo_image_surface_get_data(want);
  const int ws = cairo_image_surface_get_stride(want);
  int outliers = 0, worst = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto a = *reinterpret_cast<const std::uint32_t*>(got.data + y * got.stride + x * 4);
      const auto b = *reinterpret_cast<const std::uint32_t*>(wd + y * ws + x * 4);
      int diff = 0;
      for (int shift : {0, 8, 16, 24})
        diff = std::max(diff, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
      worst = std::max(worst, diff);
      if (diff > tolerance) ++outliers;
    }
  cairo_surface_destroy(want);
  if (outliers > maxOutliers)
    return testing::AssertionFailure() << name << ": " << outliers << " pixels differ by more than " << tolerance
                                       << " (worst " << worst << ")";
  return testing::AssertionSuccess();
}

// The straight colour of one pixel.
inline swf::Rgba PixelAt(const PixelSurface& s, int x, int y) {
  const auto p = *reinterpret_cast<const std::uint32_t*>(s.data + y * s.stride + x * 4);
  const unsigned a = p >> 24;
  auto un = [a](unsigned v) { return static_cast<std::uint8_t>(a ? std::min(255u, (v * 255 + a / 2) / a) : 0); };
  return {un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF), static_cast<std::uint8_t>(a)};
}
