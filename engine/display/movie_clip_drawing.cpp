// A clip's extent and hit test with what scripts drew into it.
#include "engine/display/movie_clip.h"

namespace engine {

Bounds MovieClip::BoundsUnder(const swf::Matrix& m) const {
  Bounds b = Container::BoundsUnder(m);
  if (!drawing_.Empty()) b.Add(drawing_.GetBounds().Transformed(m));
  return b;
}

bool MovieClip::HitTest(double stageX, double stageY, bool shapeFlag) const {
  if (Container::HitTest(stageX, stageY, shapeFlag)) return true;
  if (!shapeFlag || drawing_.Empty()) return false;
  const auto inverse = WorldMatrix().Inverse();
  return inverse && drawing_.Contains(inverse->Apply({stageX, stageY}));
}

}  // namespace engine
