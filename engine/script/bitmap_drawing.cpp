// BitmapData.draw through a renderer made for the purpose: the target's own
// pixels are drawn back first (the renderer clears what it draws on), then the
// source over them, both only inside the clip rectangle.
#include <memory>

#include "engine/script/script_runner.h"

namespace engine::script {

namespace {
constexpr double kTwips = 20;
}

bool ScriptRunner::DrawIntoBitmap(const avm1::BitmapDraw& draw) {
  if (!draw.target || !draw.sourceBitmap || !bitmapRenderers_) return false;
  render::Bitmap& target = *draw.target;
  if (target.width <= 0 || target.height <= 0) return false;
  std::unique_ptr<render::TargetRenderer> renderer = bitmapRenderers_();
  if (!renderer) return false;
  render::Bitmap before = target;
  renderer->SetTarget(PixelSurface{reinterpret_cast<std::uint8_t*>(target.pixels.data()), target.width, target.height,
                                   target.width * 4});
  const render::BitmapHandle old = renderer->RegisterBitmap(std::move(before));
  const render::BitmapHandle source = renderer->RegisterBitmap(*draw.sourceBitmap);

  render::FrameParams frame;
  frame.background = swf::Rgba{0, 0, 0, 0};
  frame.stageToDevice = swf::Matrix::Scale(1 / kTwips, 1 / kTwips);
  if (draw.clipped) frame.clip = render::DeviceRect{draw.clipX, draw.clipY, draw.clipWidth, draw.clipHeight};
  renderer->BeginFrame(frame);
  renderer->DrawBitmap(old, render::DrawParams{swf::Matrix{}, swf::ColorTransform{}, 0, false});
  // Source pixels to target twips: the matrix's translation is in pixels.
  swf::Matrix m = draw.matrix;
  m.tx *= kTwips;
  m.ty *= kTwips;
  renderer->DrawBitmap(source, render::DrawParams{m, draw.cxform, 0, draw.smoothing});
  renderer->EndFrame();
  renderer->Release(old);
  renderer->Release(source);
  return true;
}

}  // namespace engine::script
