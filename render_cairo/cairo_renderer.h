#pragma once
// The Renderer on cairo: draws into its own image surface or into pixels the
// caller owns (the device's PixelSurface). Shapes are converted once at
// registration; every draw transforms the cached paths to device pixels and
// fills or strokes them with an identity cairo matrix, so strokes keep an even
// width under uneven scales.
#include <cairo.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/shape_paths.h"
#include "platform/control/dispatch.h"
#include "render_cairo/aliased_fill.h"

namespace render {

class CairoRenderer : public TargetRenderer {
 public:
  // Its own transparent ARGB32 surface of width x height px.
  CairoRenderer(int width, int height);
  // Draws into `target` (premultiplied ARGB32); the pixels must outlive the renderer or the next SetTarget.
  explicit CairoRenderer(const PixelSurface& target);
  ~CairoRenderer() override;
  CairoRenderer(const CairoRenderer&) = delete;
  CairoRenderer& operator=(const CairoRenderer&) = delete;

  void SetTarget(const PixelSurface& target) override;
  // The pixels drawn so far (flushed).
  PixelSurface Pixels();
  cairo_surface_t* surface() const { return surface_; }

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

 private:
  struct BitmapEntry;
  struct ShapeEntry;
  struct Stack;

  void Bind(cairo_surface_t* surface);
  const ShapePaths* PathsFor(ShapeEntry& entry, std::uint16_t ratio);
  void DrawPaths(const ShapePaths& paths, const ShapeEntry& entry, const DrawParams& draw, const swf::Rgba* glyphColor);
  // Fills the contours with the current source, without anti-aliasing (low quality).
  void FillAliased(const std::vector<Contour>& contours, bool nonZero);
  // `onTwips`: device points are rounded to twentieths of a pixel.
  void FillPathCmd(const FillPath& fill, bool nonZero, BitmapHandle bitmap, const swf::Matrix& toDevice,
                   const swf::ColorTransform& cx, bool onTwips = false);
  void StrokePathCmd(const StrokePath& stroke, BitmapHandle bitmap, const swf::Matrix& matrix,
                     const swf::ColorTransform& cx);
  bool SetFillSource(const swf::FillStyle& style, BitmapHandle bitmap, const swf::Matrix& toDevice,
                     const swf::ColorTransform& cx);
  cairo_surface_t* BitmapSurface(BitmapEntry& entry, const swf::ColorTransform& cx);
  void CloseAll();

  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  FrameParams frame_;
  bool inFrame_ = false;
  bool unsupportedFilterNoted_ = false;  // said once per renderer (one renderer draws one movie)
  int maskDrawing_ = 0;                  // > 0 while mask contents are drawn (coverage only)
  std::uint32_t next_ = 0;
  std::map<std::uint32_t, std::unique_ptr<ShapeEntry>> shapes_;
  std::map<std::uint32_t, std::unique_ptr<BitmapEntry>> bitmaps_;
  std::unique_ptr<Stack> stack_;
};

// Cairo renderers for a control's window.
RendererFactory CairoRendererFactory();

// Writes `pixels` (premultiplied ARGB32) as an 8-bit RGBA PNG; false with `error` set on failure.
bool WritePng(const PixelSurface& pixels, const std::string& path, std::string* error = nullptr);

}  // namespace render
