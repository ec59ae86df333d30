#pragma once
// flash.display.BitmapData objects, shared with the clip layer (attachBitmap,
// draw) and the filters (displacement maps).
#include <memory>
#include <optional>

#include "engine/avm1/object.h"
#include "engine/bitmap/shared_pixels.h"

namespace avm1 {

class Vm;

class BitmapDataObject final : public Object {
 public:
  explicit BitmapDataObject(Object* proto) : Object(proto) {}
  std::size_t Bytes() const override {
    return Object::Bytes() + (pixels ? pixels->image().pixels.capacity() * sizeof(std::uint32_t) : 0);
  }
  // Shared with the clips that show the bitmap; `pixels` is none once disposed.
  const std::shared_ptr<bitmap::SharedPixels> shared = std::make_shared<bitmap::SharedPixels>();
  std::optional<bitmap::PixelBuffer>& pixels = shared->pixels;
};

// The pixels of a live BitmapData value, or null.
BitmapDataObject* AsBitmapData(Value v);

}  // namespace avm1
