#pragma once
// A renderer that draws nothing: hands out handles and ignores every draw.
// For headless runs that only need the timeline and scripts.
#include "engine/render/renderer.h"

namespace render {

class NullRenderer : public Renderer {
 public:
  ShapeHandle RegisterShape(const swf::Shape&, const BitmapResolver&) override { return {++next_}; }
  ShapeHandle RegisterMorphShape(const swf::MorphShape&, const BitmapResolver&) override { return {++next_}; }
  ShapeHandle RegisterGlyph(const swf::Shape&, double) override { return {++next_}; }
  BitmapHandle RegisterBitmap(Bitmap) override { return {++next_}; }
  void Release(ShapeHandle) override {}
  void Release(BitmapHandle) override {}
  void BeginFrame(const FrameParams&) override {}
  void EndFrame() override {}
  void DrawShape(ShapeHandle, const DrawParams&) override {}
  void DrawGlyph(ShapeHandle, swf::Rgba, const DrawParams&) override {}
  void DrawBitmap(BitmapHandle, const DrawParams&) override {}
  void BeginGroup(const GroupParams&) override {}
  void EndGroup() override {}
  void PushMask() override {}
  void ActivateMask() override {}
  void PopMask() override {}

 private:
  std::uint32_t next_ = 0;
};

}  // namespace render
