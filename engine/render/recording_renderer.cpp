/*
 * Records what a renderer is asked to do, so tests can check the display list without drawing.
 * Each registration appends the character id to a list, and the handle it returns is that list's
 * new length, so handles start at 1 and 0 stays free for none. Each BeginFrame clears the call
 * log, so the log holds a single frame at a time. Describe turns that log into one text line per
 * call.
 */
#include "engine/render/recording_renderer.h"

#include <cstdio>

namespace render {

// The n-th registration of any kind returns handle n; CharacterOf reads it back at index n - 1.
std::uint32_t RecordingRenderer::Issue(std::uint16_t characterId) {
  characters_.push_back(characterId);
  return static_cast<std::uint32_t>(characters_.size());
}

ShapeHandle RecordingRenderer::RegisterShape(const swf::Shape& shape, const BitmapResolver&) {
  ++shapes_;
  return {Issue(shape.id)};
}
ShapeHandle RecordingRenderer::RegisterMorphShape(const swf::MorphShape& shape, const BitmapResolver&) {
  ++shapes_;
  return {Issue(shape.id)};
}
// Glyphs and bitmaps are recorded as character 0.
ShapeHandle RecordingRenderer::RegisterGlyph(const swf::Shape&, double) {
  ++shapes_;
  return {Issue(0)};
}
BitmapHandle RecordingRenderer::RegisterBitmap(Bitmap) {
  ++bitmaps_;
  return {Issue(0)};
}
// Release only counts; the slot stays, so CharacterOf still answers for a released handle and
// handles are never reused.
void RecordingRenderer::Release(ShapeHandle) { ++released_; }
void RecordingRenderer::Release(BitmapHandle) { ++released_; }

std::uint16_t RecordingRenderer::CharacterOf(std::uint32_t handle) const {
  // Handle 0 and handles never issued give 0, the same as a glyph or bitmap.
  if (handle == 0 || handle > characters_.size()) return 0;
  return characters_[handle - 1];
}

void RecordingRenderer::Push(Op op, std::uint32_t handle, const DrawParams& draw) {
  Call c;
  c.op = op;
  c.handle = handle;
  c.draw = draw;
  calls_.push_back(std::move(c));
}

void RecordingRenderer::BeginFrame(const FrameParams& frame) {
  // Clearing on each BeginFrame drops the previous frame's calls.
  calls_.clear();
  Call c;
  c.op = Op::BeginFrame;
  c.frame = frame;
  calls_.push_back(c);
}
void RecordingRenderer::EndFrame() { Push(Op::EndFrame); }

void RecordingRenderer::DrawShape(ShapeHandle shape, const DrawParams& draw) { Push(Op::DrawShape, shape.id, draw); }
void RecordingRenderer::DrawGlyph(ShapeHandle glyph, swf::Rgba color, const DrawParams& draw) {
  Push(Op::DrawGlyph, glyph.id, draw);
  // The colour is set on the call Push has just appended.
  calls_.back().color = color;
}
void RecordingRenderer::DrawBitmap(BitmapHandle bitmap, const DrawParams& draw) {
  Push(Op::DrawBitmap, bitmap.id, draw);
}
void RecordingRenderer::BeginGroup(const GroupParams& group) {
  Call c;
  c.op = Op::BeginGroup;
  c.blend = group.blend;
  // The filters are copied because the group's span is only valid until EndGroup.
  c.filters.assign(group.filters.begin(), group.filters.end());
  calls_.push_back(std::move(c));
}
void RecordingRenderer::EndGroup() { Push(Op::EndGroup); }
void RecordingRenderer::PushMask() { Push(Op::PushMask); }
void RecordingRenderer::ActivateMask() { Push(Op::ActivateMask); }
void RecordingRenderer::PopMask() { Push(Op::PopMask); }

std::vector<std::string> RecordingRenderer::Describe() const {
  std::vector<std::string> out;
  char buf[128];
  for (const Call& c : calls_) {
    switch (c.op) {
      case Op::BeginFrame:
        out.push_back("begin-frame");
        break;
      case Op::EndFrame:
        out.push_back("end-frame");
        break;
      case Op::DrawShape:
      case Op::DrawGlyph:
      case Op::DrawBitmap: {
        const char* kind = c.op == Op::DrawShape ? "shape" : c.op == Op::DrawGlyph ? "glyph" : "bitmap";
        // Translation in pixels: what a reader of a test expects to see.
        std::snprintf(buf, sizeof buf, "%s %u @(%g,%g)", kind, static_cast<unsigned>(CharacterOf(c.handle)),
                      c.draw.matrix.tx / 20.0, c.draw.matrix.ty / 20.0);
        out.push_back(buf);
        break;
      }
      case Op::BeginGroup:
        // The blend mode prints as its enum's integer value.
        std::snprintf(buf, sizeof buf, "begin-group blend %d filters %zu", static_cast<int>(c.blend), c.filters.size());
        out.push_back(buf);
        break;
      case Op::EndGroup:
        out.push_back("end-group");
        break;
      case Op::PushMask:
        out.push_back("push-mask");
        break;
      case Op::ActivateMask:
        out.push_back("activate-mask");
        break;
      case Op::PopMask:
        out.push_back("pop-mask");
        break;
    }
  }
  return out;
}

}  // namespace render
