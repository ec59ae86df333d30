#pragma once
// A BitmapData's pixels, shared by the script object and the clips that show
// it (attachBitmap): none once disposed; the generation counts changes so a
// renderer's copy can be renewed.
#include <cstdint>
#include <optional>

#include "engine/bitmap/pixel_buffer.h"

namespace bitmap {

struct SharedPixels {
  std::optional<PixelBuffer> pixels;
  std::uint32_t generation = 0;
};

}  // namespace bitmap
