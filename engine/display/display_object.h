#pragma once
// Anything on the display list: its place (depth, parent), its transform and
// the properties scripts read and write (_x, _y, _xscale, ..., _name).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "swf/records/filter.h"
#include "swf/records/geometry.h"

namespace engine {

class Button;
class Container;
class MovieClip;
struct Character;

// Depths as scripts see them: timeline depth d sits at d + kTimelineDepthOffset,
// so timeline objects lie below 0 and script-made clips from 0 up.
inline constexpr int kTimelineDepthOffset = -16384;
// The deepest depth scripts may use.
inline constexpr int kMaxScriptDepth = 2130690044;

struct Bounds {
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // twips
  bool empty = true;
  void Add(const Bounds& b);
  Bounds Transformed(const swf::Matrix& m) const;
  // Each edge rounded to the nearest whole twip, as the player reports extents to scripts.
  Bounds WholeTwips() const;
};

// `m` as the player keeps a matrix when it reports positions to scripts: scale
// and skew in 16.16 fixed point, the translation in whole twips.
swf::Matrix FixedPointMatrix(const swf::Matrix& m);
// `inner` then `outer`, both in that form, the product rounded to it.
swf::Matrix FixedPointProduct(const swf::Matrix& outer, const swf::Matrix& inner);
// `p` (whole twips) carried by a matrix in that form, rounded to whole twips.
swf::Point FixedPointApply(const swf::Matrix& m, swf::Point p);

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
 public:
  enum class Type { Shape, MorphShape, Bitmap, Text, EditText, Button, MovieClip, Video };

  DisplayObject(Type type, const Character* character);
  virtual ~DisplayObject() = default;
  DisplayObject(const DisplayObject&) = delete;
  DisplayObject& operator=(const DisplayObject&) = delete;

  Type GetType() const { return type_; }
  const Character* GetCharacter() const { return character_; }
  std::uint16_t CharacterId() const;
  virtual MovieClip* AsMovieClip() { return nullptr; }
  virtual Container* AsContainer() { return nullptr; }
  virtual Button* AsButton() { return nullptr; }

  // Place in the tree.
  Container* Parent() const { return parent_; }
  int Depth() const { return depth_; }
  void SetParent(Container* parent, int depth) {
    parent_ = parent;
    depth_ = depth;
  }
  // Put on the display list by a PlaceObject (as opposed to a script).
  bool PlacedByTimeline() const { return placedByTimeline_; }
  void SetPlacedByTimeline(bool on) { placedByTimeline_ = on; }

  // Transform and look, as the last PlaceObject or script left them.
  const swf::Matrix& GetMatrix() const { return matrix_; }
  void SetMatrix(const swf::Matrix& m) {
    matrix_ = m;
    scaleRotation_.reset();
  }
  const swf::ColorTransform& GetColorTransform() const { return cxform_; }
  void SetColorTransform(const swf::ColorTransform& c) { cxform_ = c; }
  std::uint16_t Ratio() const { return ratio_; }
  virtual void SetRatio(std::uint16_t ratio) { ratio_ = ratio; }
  int ClipDepth() const { return clipDepth_; }  // 0: not a mask; else the last depth it masks
  void SetClipDepth(int depth) { clipDepth_ = depth; }
  std::uint8_t BlendMode() const { return blendMode_; }
  void SetBlendMode(std::uint8_t mode) { blendMode_ = mode; }
  bool CacheAsBitmap() const { return cacheAsBitmap_; }
  void SetCacheAsBitmap(bool on) { cacheAsBitmap_ = on; }
  std::span<const std::uint8_t> Filters() const { return filters_; }
  // The placed filter list (a FILTERLIST); it replaces what scripts set.
  void SetFilters(std::span<const std::uint8_t> filters) {
    filters_ = filters;
    scriptFilters_.reset();
  }
  // MovieClip.filters: a list scripts set, drawn instead of the placed one.
  void SetScriptFilters(std::vector<swf::Filter> filters) { scriptFilters_ = std::move(filters); }
  // The filters drawn: the scripts' list, else the placed one (none when damaged).
  std::vector<swf::Filter> FilterList() const;
  // MovieClip.scrollRect: the part of the object's own space it shows
  // (twips), drawn with its corner at the object's origin; none: all of it.
  const std::optional<Bounds>& ScrollRect() const { return scrollRect_; }
  void SetScrollRect(std::optional<Bounds> rect) { scrollRect_ = rect; }
  bool Visible() const { return visible_; }
  void SetVisible(bool on) { visible_ = on; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // A script moved, scaled or turned the object: the timeline no longer does.
  bool TransformedByScript() const { return transformedByScript_; }
  void SetTransformedByScript(bool on) { transformedByScript_ = on; }

  // What scripts see (px, percent, degrees, 0..100).
  virtual double X() const { return matrix_.tx / 20.0; }
  double Y() const { return matrix_.ty / 20.0; }
  double XScale() const;
  double YScale() const;
  double Rotation() const;
  double Alpha() const { return cxform_.aMul * 100.0; }
  double Width() const;
  double Height() const;
  virtual void SetX(double px);
  virtual void SetY(double px);
  void SetXScale(double percent);
  void SetYScale(double percent);
  void SetRotation(double degrees);
  void SetAlpha(double percent);
  virtual void SetWidth(double px);
  virtual void SetHeight(double px);
  // MovieClip.setMask: the object whose coverage clips this one, and the one a
  // mask clips (a mask clips one object and draws nothing itself).
  DisplayObject* ScriptMask() const { return scriptMask_.lock().get(); }
  DisplayObject* MaskedObject() const { return maskedObject_.lock().get(); }
  // Pairs `mask` with this object (none: this object is no longer masked).
  void SetScriptMask(DisplayObject* mask);
  // _focusrect: whether the object shows the focus highlight, or none to
  // follow the movie's own setting.
  std::optional<bool> FocusRect() const { return focusRect_; }
  void SetFocusRect(std::optional<bool> on) { focusRect_ = on; }
  // The level a root clip stands for (0 for everything else).
  int LevelNumber() const { return level_; }
  void SetLevel(int level) { level_ = level; }
  // "_level0.a.b" (dot syntax) or "/a/b" (slash syntax; "_level1/a/b" above level 0).
  std::string TargetPath() const;
  std::string SlashPath() const;

  // The object's own extent in its own space, and in its parent's.
  virtual Bounds LocalBounds() const { return {}; }
  // The extent of what the object draws, each part carried by `m` on its own
  // (tighter than the box of the local box under `m`).
  virtual Bounds BoundsUnder(const swf::Matrix& m) const { return LocalBounds().Transformed(m); }
  // What the object shows of its own space: its scroll rectangle, else its extent.
  Bounds ShownBounds() const { return scrollRect_ ? *scrollRect_ : LocalBounds(); }
  // What it shows carried by `m`: the scroll rectangle's box, else each part on its own.
  Bounds ShownBoundsUnder(const swf::Matrix& m) const {
    return scrollRect_ ? scrollRect_->Transformed(m) : BoundsUnder(m);
  }
  Bounds BoundsInParent() const { return ShownBoundsUnder(ContentMatrix()); }
  // Own space -> the parent's: the matrix after the scroll rectangle's corner
  // moves to the origin.
  swf::Matrix ContentMatrix() const;
  // Its content matrix composed with every ancestor's: own space -> stage twips.
  swf::Matrix WorldMatrix() const;
  // Whether the stage point (twips) hits the object: with `shapeFlag` what it
  // draws (fills and strokes of its shapes), else its bounding box on the stage.
  virtual bool HitTest(double stageX, double stageY, bool shapeFlag = true) const;

  // Taken off the display list: its unload events are queued, then it leaves.
  void OnRemoved() {
    Unloading();
    Detach();
  }
  // Queues the unload events of the object and of everything in it.
  virtual void Unloading() {}
  // Leaves its parent, with everything in it.
  virtual void Detach() { parent_ = nullptr; }
  // Whether the object or anything in it has an unload handler.
  virtual bool HasUnloadHandler() const { return false; }

 protected:
  // Whether a point in the object's own space (twips) lies on what it draws;
  // the bounds unless the object knows its shapes.
  virtual bool HitTestLocal(double x, double y) const;

 private:
  Type type_;
  const Character* character_;
  Container* parent_ = nullptr;
  int depth_ = 0;
  bool placedByTimeline_ = false;
  bool transformedByScript_ = false;
  swf::Matrix matrix_;
  swf::ColorTransform cxform_;
  std::uint16_t ratio_ = 0;
  int clipDepth_ = 0;
  std::uint8_t blendMode_ = 0;
  bool cacheAsBitmap_ = false;
  std::span<const std::uint8_t> filters_;
  std::optional<std::vector<swf::Filter>> scriptFilters_;
  std::optional<Bounds> scrollRect_;
  bool visible_ = true;
  std::optional<bool> focusRect_;
  // _xscale, _yscale (percent) and _rotation (degrees) as scripts set them:
  // read back as set; read from the matrix while none was set since it changed.
  struct ScaleRotation {
    double xscale, yscale, rotation;
  };
  mutable std::optional<ScaleRotation> scaleRotation_;
  const ScaleRotation& CachedScaleRotation() const;
  void Recompose(const ScaleRotation& next);
  void Resize(double px, bool width);
  std::weak_ptr<DisplayObject> scriptMask_;
  std::weak_ptr<DisplayObject> maskedObject_;
  std::string name_;
  int level_ = 0;
};

}  // namespace engine
