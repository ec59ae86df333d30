/*
 * Maps stage twips to view pixels and keeps the clips of _level0 and the upper levels. The root
 * clip is stored apart from the level map, so level 0 is handled separately in each lookup.
 */
#include "engine/display/stage.h"

#include <cmath>
#include <numbers>

namespace engine {

swf::Matrix Stage::ViewMatrix(double viewW, double viewH) const {
  const StageMapping map = ComputeStageMapping(scaleMode_, width_, height_, viewW, viewH, align_);
  const RootTransform& t = rootTransform_;
  const double rot = t.rotation * std::numbers::pi / 180.0;
  const double sx = t.xScale / 100.0, sy = t.yScale / 100.0;
  // Root transform in px, then px -> view.
  swf::Matrix root{sx * std::cos(rot), sx * std::sin(rot), -sy * std::sin(rot), sy * std::cos(rot), t.x, t.y};
  const swf::Matrix view{map.scaleX, 0, 0, map.scaleY, map.offsetX, map.offsetY};
  const swf::Matrix twips{1.0 / 20, 0, 0, 1.0 / 20, -originX_ / 20, -originY_ / 20};
  // Read right to left: twips to stage pixels less the origin, then the root transform, then the
  // scale mode's mapping. For example, with origin 0, unit scale and no rotation, 200 twips
  // becomes 10 px and then 10 * scaleX + offsetX in the view.
  return view * root * twips;
}

}  // namespace engine

namespace engine {

MovieClip* Stage::Level(int level) const {
  if (level == 0) return root_.get();
  auto it = levels_.find(level);
  return it == levels_.end() ? nullptr : it->second.get();
}

void Stage::SetLevel(int level, std::shared_ptr<MovieClip> clip) {
  // Level 0 replaces the root itself and does not call the clip's SetLevel; only higher levels are
  // tagged with their number.
  if (level == 0) {
    root_ = std::move(clip);
    return;
  }
  if (clip) {
    clip->SetLevel(level);
    levels_[level] = std::move(clip);
  } else {
    // A null clip empties the level, and Level then reports null for it.
    levels_.erase(level);
  }
}

bool Stage::IsLevelRoot(const DisplayObject* object) const {
  // A level root has no parent, so any object with a parent is rejected before the pointer
  // comparisons.
  if (!object || object->Parent()) return false;
  if (object == root_.get()) return true;
  for (const auto& [n, clip] : levels_) {
    if (clip.get() == object) return true;
  }
  return false;
}

}  // namespace engine
