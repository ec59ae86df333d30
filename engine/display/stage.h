#pragma once
// The stage: the root clip (_level0), how the stage is laid on the view (scale
// mode and the host's _root transform), and the background colour.
#include <cstdint>
#include <map>
#include <memory>

#include "engine/display/movie_clip.h"
#include "engine/display/stage_mapping.h"
#include "swf/records/geometry.h"

namespace engine {

// The root timeline's placement, set by the host through TSetProperty on "_root".
struct RootTransform {
  double x = 0, y = 0;                // px (property 0, 1)
  double xScale = 100, yScale = 100;  // percent (2, 3)
  double rotation = 0;                // degrees (10)
  bool operator==(const RootTransform&) const = default;
};

class Stage {
 public:
  void SetSize(double widthPx, double heightPx) {
    width_ = widthPx;
    height_ = heightPx;
  }
  double Width() const { return width_; }
  double Height() const { return height_; }
  // Where the stage's top-left corner lies in the movie's coordinates (the
  // header's frame need not start at 0, 0), twips.
  void SetOrigin(double xTwips, double yTwips) {
    originX_ = xTwips;
    originY_ = yTwips;
  }
  // The view the stage is shown in, px (0 x 0 until the host says).
  void SetViewSize(double widthPx, double heightPx) {
    viewW_ = widthPx;
    viewH_ = heightPx;
  }
  double ViewWidth() const { return viewW_; }
  double ViewHeight() const { return viewH_; }

  MovieClip* Root() const { return root_.get(); }
  const std::shared_ptr<MovieClip>& SharedRoot() const { return root_; }
  void SetRoot(std::shared_ptr<MovieClip> root) { root_ = std::move(root); }
  // _level1 and up: movies loaded over the root (null: the level is empty).
  MovieClip* Level(int level) const;
  void SetLevel(int level, std::shared_ptr<MovieClip> clip);
  const std::map<int, std::shared_ptr<MovieClip>>& UpperLevels() const { return levels_; }
  // Whether `clip` is the root of a level (_level0 included).
  bool IsLevelRoot(const DisplayObject* object) const;

  ScaleMode GetScaleMode() const { return scaleMode_; }
  void SetScaleMode(ScaleMode mode) { scaleMode_ = mode; }
  StageAlign GetAlign() const { return align_; }
  void SetAlign(StageAlign align) { align_ = align; }
  const RootTransform& Transform() const { return rootTransform_; }
  RootTransform& Transform() { return rootTransform_; }

  // Stage twips -> view pixels for a view of `viewW` x `viewH`: the scale mode's
  // mapping after the _root transform (about the stage's top-left corner).
  swf::Matrix ViewMatrix(double viewW, double viewH) const;

 private:
  double width_ = 0, height_ = 0;     // px
  double originX_ = 0, originY_ = 0;  // twips
  double viewW_ = 0, viewH_ = 0;      // px
  std::shared_ptr<MovieClip> root_;
  std::map<int, std::shared_ptr<MovieClip>> levels_;
  ScaleMode scaleMode_ = ScaleMode::ShowAll;
  StageAlign align_;
  RootTransform rootTransform_;
};

}  // namespace engine
