#include "engine/display/stage_mapping.h"

#include <algorithm>

namespace engine {

StageMapping ComputeStageMapping(ScaleMode mode, double stageW, double stageH, double viewW, double viewH,
                                 StageAlign align) {
  StageMapping m;
  const bool degenerate = !(stageW > 0 && stageH > 0 && viewW > 0 && viewH > 0);
  if (degenerate) mode = ScaleMode::NoScale;
  const double fx = degenerate ? 1 : viewW / stageW;
  const double fy = degenerate ? 1 : viewH / stageH;
  switch (mode) {
    case ScaleMode::ShowAll:
      m.scaleX = m.scaleY = std::min(fx, fy);
      break;
    case ScaleMode::NoBorder:
      m.scaleX = m.scaleY = std::max(fx, fy);
      break;
    case ScaleMode::ExactFit:
      m.scaleX = fx;
      m.scaleY = fy;
      break;
    case ScaleMode::NoScale:
      break;
  }
  m.offsetX = (viewW - stageW * m.scaleX) * (align.x + 1) / 2;
  m.offsetY = (viewH - stageH * m.scaleY) * (align.y + 1) / 2;
  return m;
}

}  // namespace engine
