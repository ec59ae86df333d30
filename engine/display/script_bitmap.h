#pragma once
// A BitmapData shown in a clip (attachBitmap): its pixels as they are when
// drawn, one pixel to 20 twips from the clip's origin.
#include <memory>

#include "engine/bitmap/shared_pixels.h"
#include "engine/display/display_object.h"

namespace engine {

class ScriptBitmap final : public DisplayObject {
 public:
  ScriptBitmap(std::shared_ptr<const bitmap::SharedPixels> pixels, bool smoothing)
      : DisplayObject(Type::Bitmap, nullptr), pixels_(std::move(pixels)), smoothing_(smoothing) {}

  // Null once the BitmapData was disposed.
  const render::Bitmap* Picture() const { return pixels_->pixels ? &pixels_->pixels->image() : nullptr; }
  std::uint32_t Generation() const { return pixels_->generation; }
  bool Smoothing() const { return smoothing_; }

  Bounds LocalBounds() const override {
    const render::Bitmap* p = Picture();
    if (!p) return {};
    return Bounds{0, 0, p->width * 20.0, p->height * 20.0, false};
  }

 private:
  std::shared_ptr<const bitmap::SharedPixels> pixels_;
  bool smoothing_;
};

}  // namespace engine
