#pragma once
// What the display list draws through. One Renderer draws one target (an
// image surface, the device's window pixels, or nothing in tests).
//
// Units: shape geometry and every Matrix passed here are in twips (1/20 px);
// a draw's `matrix` maps the character's own space to stage twips, and the
// frame's `stageToDevice` maps stage twips to device pixels (for a 1:1 stage,
// Matrix::Scale(1 / 20.0, 1 / 20.0)). Colours are straight RGBA 0..255.
//
// Lifetime: characters are registered once when defined and stay valid until
// released; a handle is only meaningful to the renderer that issued it.
// Shapes are converted into paths at registration (morph shapes lazily, per
// ratio), so registering is the costly step and drawing is cheap.
//
// A frame is BeginFrame, then draws in back-to-front order, then EndFrame.
// Groups (blend modes and filters) and masks nest like brackets and must be
// closed before EndFrame; a renderer closes whatever is left open at EndFrame.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "engine/render/bitmap.h"
#include "platform/control/dispatch.h"
#include "swf/records/filter.h"
#include "swf/records/geometry.h"
#include "swf/records/shape.h"

namespace render {

struct ShapeHandle {
  std::uint32_t id = 0;  // 0: none
  explicit operator bool() const { return id != 0; }
  bool operator==(const ShapeHandle&) const = default;
};
struct BitmapHandle {
  std::uint32_t id = 0;  // 0: none
  explicit operator bool() const { return id != 0; }
  bool operator==(const BitmapHandle&) const = default;
};

// Anti-aliasing: Low none (bitmaps never smoothed), Medium and High
// anti-aliased, Best also smooths downscaled bitmaps at the highest quality.
enum class Quality { Low, Medium, High, Best };

// Bitmap fills name bitmaps by character id; the caller resolves them (in the
// defining movie's dictionary) when a shape is registered. A fill whose
// bitmap resolves to nothing is not drawn.
using BitmapResolver = std::function<BitmapHandle(std::uint16_t characterId)>;

struct DeviceRect {
  int x = 0, y = 0, width = 0, height = 0;  // device px
};

struct FrameParams {
  swf::Rgba background{255, 255, 255, 255};
  swf::Matrix stageToDevice = swf::Matrix::Scale(1 / 20.0, 1 / 20.0);
  Quality quality = Quality::High;
  // Only these pixels are drawn (the background too); the rest are kept. None: all.
  std::optional<DeviceRect> clip;
};

struct DrawParams {
  swf::Matrix matrix;          // character space (twips) to stage twips
  swf::ColorTransform cxform;  // the instance's concatenated colour transform
  std::uint16_t ratio = 0;     // morph shapes: 0 start .. 65535 end
  bool smoothing = true;       // bitmaps drawn directly (DrawBitmap)
  bool antialiased = true;     // the stage quality anti-aliases (every quality but low)
  // Glyphs (DrawGlyph) of embedded text in fields: an unrotated glyph's origin
  // lands on a whole device pixel and its outline on twentieths of one.
  bool pixelAligned = false;
};

// A group is drawn apart and composited onto what lies below with a blend
// mode, after its filters are applied in order. Alpha and Erase act on the
// enclosing group (the parent's Layer group); with no enclosing group they
// draw nothing.
struct GroupParams {
  swf::BlendMode blend = swf::BlendMode::Normal;
  // Valid until EndGroup. Blur radii and distances are stage pixels: the
  // frame's stageToDevice scales them, the instance's own matrix does not.
  std::span<const swf::Filter> filters;
  // Filtered objects: the top-left of the object's bounds (stage twips). The
  // object is drawn on a pixel grid that starts there, and the filtered
  // picture lands on the nearest whole device pixel.
  std::optional<swf::Point> origin;
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Definitions. A shape that fails to convert still gets a handle (it draws nothing).
  virtual ShapeHandle RegisterShape(const swf::Shape& shape, const BitmapResolver& bitmaps) = 0;
  virtual ShapeHandle RegisterMorphShape(const swf::MorphShape& shape, const BitmapResolver& bitmaps) = 0;
  // A font glyph: a shape whose records use fill style 1 and which has no
  // style arrays; drawn with DrawGlyph in a text colour. `emSquare` is the
  // font's em in glyph units: a glyph's curves become chords once, in glyph
  // space, within 1/480 of it, so a glyph is the same polygon at every size.
  virtual ShapeHandle RegisterGlyph(const swf::Shape& glyph, double emSquare) = 0;
  virtual BitmapHandle RegisterBitmap(Bitmap bitmap) = 0;
  virtual void Release(ShapeHandle shape) = 0;
  virtual void Release(BitmapHandle bitmap) = 0;

  virtual void BeginFrame(const FrameParams& frame) = 0;
  virtual void EndFrame() = 0;

  virtual void DrawShape(ShapeHandle shape, const DrawParams& draw) = 0;
  // `color` is the text colour before `draw.cxform`.
  virtual void DrawGlyph(ShapeHandle glyph, swf::Rgba color, const DrawParams& draw) = 0;
  // The bitmap's pixels at 20 twips each, from (0, 0), under `draw.matrix`.
  virtual void DrawBitmap(BitmapHandle bitmap, const DrawParams& draw) = 0;

  virtual void BeginGroup(const GroupParams& group) = 0;
  virtual void EndGroup() = 0;

  // Clip depths: PushMask, then draw the mask's characters (their coverage
  // counts, not their colour), then ActivateMask, then draw what the mask
  // clips, then PopMask. Masks nest: a mask drawn inside an active mask is
  // itself clipped by it.
  virtual void PushMask() = 0;
  virtual void ActivateMask() = 0;
  virtual void PopMask() = 0;
};

// A renderer that draws into pixels its owner hands it (a window's surface),
// which may move or change size between frames; registrations stay.
class TargetRenderer : public Renderer {
 public:
  // The pixels must stay valid until the next SetTarget or the renderer's end.
  virtual void SetTarget(const PixelSurface& target) = 0;
};

// Makes the renderer a control draws its window with (the engine itself includes no drawing library).
using RendererFactory = std::function<std::unique_ptr<TargetRenderer>()>;

}  // namespace render
