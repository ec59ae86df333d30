#pragma once
// A renderer that records what it is asked to do, for tests of the display
// list: registrations and one Call per frame operation, in order.
#include <string>
#include <vector>

#include "engine/render/renderer.h"

namespace render {

class RecordingRenderer : public Renderer {
 public:
  enum class Op {
    BeginFrame,
    EndFrame,
    DrawShape,
    DrawGlyph,
    DrawBitmap,
    BeginGroup,
    EndGroup,
    PushMask,
    ActivateMask,
    PopMask,
  };
  struct Call {
    Op op = Op::BeginFrame;
    std::uint32_t handle = 0;                       // the shape or bitmap drawn
    DrawParams draw;                                // draws
    swf::Rgba color;                                // DrawGlyph
    FrameParams frame;                              // BeginFrame
    swf::BlendMode blend = swf::BlendMode::Normal;  // BeginGroup
    std::vector<swf::Filter> filters;               // BeginGroup
  };

  ShapeHandle RegisterShape(const swf::Shape& shape, const BitmapResolver& bitmaps) override;
  ShapeHandle RegisterMorphShape(const swf::MorphShape& shape, const BitmapResolver& bitmaps) override;
  ShapeHandle RegisterGlyph(const swf::Shape& glyph, double emSquare) override;
  BitmapHandle RegisterBitmap(Bitmap bitmap) override;
  void Release(ShapeHandle shape) override;
  void Release(BitmapHandle bitmap) override;
  void BeginFrame(const FrameParams& frame) override;
  void EndFrame() override;
  void DrawShape(ShapeHandle shape, const DrawParams& draw) override;
  void DrawGlyph(ShapeHandle glyph, swf::Rgba color, const DrawParams& draw) override;
  void DrawBitmap(BitmapHandle bitmap, const DrawParams& draw) override;
  void BeginGroup(const GroupParams& group) override;
  void EndGroup() override;
  void PushMask() override;
  void ActivateMask() override;
  void PopMask() override;

  // The character id each handle was registered for (0 for bitmaps and glyphs).
  std::uint16_t CharacterOf(std::uint32_t handle) const;
  // The calls since the last BeginFrame (the whole last frame once it ended).
  const std::vector<Call>& calls() const { return calls_; }
  // One line per call, e.g. "shape 3 @(100,40)", "push-mask"; for readable expectations.
  std::vector<std::string> Describe() const;
  int registeredShapes() const { return shapes_; }
  int registeredBitmaps() const { return bitmaps_; }
  int released() const { return released_; }

 private:
  std::uint32_t Issue(std::uint16_t characterId);
  void Push(Op op, std::uint32_t handle = 0, const DrawParams& draw = {});

  std::vector<std::uint16_t> characters_;  // by handle - 1
  std::vector<Call> calls_;
  int shapes_ = 0, bitmaps_ = 0, released_ = 0;
};

}  // namespace render
