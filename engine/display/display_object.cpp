#include "engine/display/display_object.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/display/container.h"
#include "engine/library/library.h"

namespace engine {

void Bounds::Add(const Bounds& b) {
  if (b.empty) return;
  if (empty) {
    *this = b;
    return;
  }
  xMin = std::min(xMin, b.xMin);
  yMin = std::min(yMin, b.yMin);
  xMax = std::max(xMax, b.xMax);
  yMax = std::max(yMax, b.yMax);
}

Bounds Bounds::Transformed(const swf::Matrix& m) const {
  if (empty) return *this;
  Bounds out;
  for (const auto& [x, y] : {std::pair{xMin, yMin}, {xMax, yMin}, {xMin, yMax}, {xMax, yMax}}) {
    const double px = m.a * x + m.c * y + m.tx;
    const double py = m.b * x + m.d * y + m.ty;
    out.Add(Bounds{px, py, px, py, false});
  }
  return out;
}

Bounds Bounds::WholeTwips() const {
  if (empty) return *this;
  return {std::round(xMin), std::round(yMin), std::round(xMax), std::round(yMax), false};
}

swf::Matrix FixedPointMatrix(const swf::Matrix& m) {
  const auto fixed = [](double v) { return std::round(v * 65536.0) / 65536.0; };
  return {fixed(m.a), fixed(m.b), fixed(m.c), fixed(m.d), std::round(m.tx), std::round(m.ty)};
}

namespace {
// Half up, as fixed-point arithmetic rounds.
double RoundHalfUp(double v) { return std::floor(v + 0.5); }
}  // namespace

swf::Matrix FixedPointProduct(const swf::Matrix& outer, const swf::Matrix& inner) {
  const auto fixed = [](double v) { return RoundHalfUp(v * 65536.0) / 65536.0; };
  const swf::Matrix m = outer * inner;
  return {fixed(m.a),
          fixed(m.b),
          fixed(m.c),
          fixed(m.d),
          RoundHalfUp(m.tx - outer.tx) + outer.tx,
          RoundHalfUp(m.ty - outer.ty) + outer.ty};
}

swf::Point FixedPointApply(const swf::Matrix& m, swf::Point p) {
  const swf::Point q = m.Apply(p);
  return {RoundHalfUp(q.x), RoundHalfUp(q.y)};
}

DisplayObject::DisplayObject(Type type, const Character* character) : type_(type), character_(character) {}

std::uint16_t DisplayObject::CharacterId() const { return character_ ? character_->id : 0; }

const DisplayObject::ScaleRotation& DisplayObject::CachedScaleRotation() const {
  if (!scaleRotation_) {
    const double rotation =
        matrix_.a == 0 && matrix_.b == 0 ? 0 : std::atan2(matrix_.b, matrix_.a) * 180.0 / std::numbers::pi;
    scaleRotation_ =
        ScaleRotation{std::hypot(matrix_.a, matrix_.b) * 100.0, std::hypot(matrix_.c, matrix_.d) * 100.0, rotation};
  }
  return *scaleRotation_;
}

double DisplayObject::XScale() const { return CachedScaleRotation().xscale; }
double DisplayObject::YScale() const { return CachedScaleRotation().yscale; }
double DisplayObject::Rotation() const { return CachedScaleRotation().rotation; }

double DisplayObject::Width() const {
  const Bounds b = BoundsInParent().WholeTwips();
  return (b.empty ? 0 : b.xMax - b.xMin) / 20.0;
}
double DisplayObject::Height() const {
  const Bounds b = BoundsInParent().WholeTwips();
  return (b.empty ? 0 : b.yMax - b.yMin) / 20.0;
}

void DisplayObject::SetScriptMask(DisplayObject* mask) {
  if (DisplayObject* old = ScriptMask()) old->maskedObject_.reset();
  scriptMask_.reset();
  if (!mask) return;
  // A mask clips one object: the one it clipped before is no longer masked.
  if (auto before = mask->maskedObject_.lock()) before->scriptMask_.reset();
  scriptMask_ = mask->weak_from_this();
  mask->maskedObject_ = weak_from_this();
}

namespace {
// Stage twips as the reference keeps them: a whole number, the least 32-bit
// one for what does not fit (infinities too).
double Twips(double px) {
  const double t = std::round(px * 20.0);
  return t >= -2147483648.0 && t <= 2147483647.0 ? t : -2147483648.0;
}
constexpr double kRad = std::numbers::pi / 180.0;
}  // namespace

void DisplayObject::SetX(double px) {
  if (std::isnan(px)) return;
  matrix_.tx = Twips(px);
  transformedByScript_ = true;
}

void DisplayObject::SetY(double px) {
  if (std::isnan(px)) return;
  matrix_.ty = Twips(px);
  transformedByScript_ = true;
}

void DisplayObject::Recompose(const ScaleRotation& next) {
  // The skew (the y axis' turn against the x axis', as a mirror) stays.
  const ScaleRotation& now = CachedScaleRotation();
  const double xAngle = now.rotation * kRad;
  const double skew = matrix_.c == 0 && matrix_.d == 0 ? 0 : std::atan2(-matrix_.c, matrix_.d) - xAngle;
  const double sx = next.xscale / 100.0, sy = next.yscale / 100.0, rot = next.rotation * kRad;
  swf::Matrix m = matrix_;
  m.a = sx * std::cos(rot);
  m.b = sx * std::sin(rot);
  m.c = -sy * std::sin(rot + skew);
  m.d = sy * std::cos(rot + skew);
  // Values that make no matrix (infinite scales, no angle) are kept to be read back only.
  if (std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d)) matrix_ = m;
  scaleRotation_ = next;
  transformedByScript_ = true;
}

void DisplayObject::SetXScale(double percent) {
  if (std::isnan(percent)) return;
  ScaleRotation next = CachedScaleRotation();
  next.xscale = percent;
  Recompose(next);
}

void DisplayObject::SetYScale(double percent) {
  if (std::isnan(percent)) return;
  ScaleRotation next = CachedScaleRotation();
  next.yscale = percent;
  Recompose(next);
}

void DisplayObject::SetRotation(double degrees) {
  if (std::isnan(degrees)) return;
  degrees = std::fmod(degrees, 360.0);  // NaN for the infinities
  if (degrees > 180) degrees -= 360;
  if (degrees < -180) degrees += 360;
  ScaleRotation next = CachedScaleRotation();
  next.rotation = degrees;
  Recompose(next);
}

void DisplayObject::SetAlpha(double percent) {
  if (std::isnan(percent)) return;
  // Kept in 256ths, cut toward 0; the infinities make 0.
  cxform_.aMul = std::isfinite(percent) ? std::trunc(percent * 256.0 / 100.0) / 256.0 : 0.0;
  transformedByScript_ = true;
}

void DisplayObject::Resize(double px, bool width) {
  if (!std::isfinite(px)) return;
  // The scales come from the object's extent turned by its rotation alone: the
  // x scale stretches its width to the new width, the y scale its height to the
  // new height, one of them the value given, the other the present one in whole
  // twips (so a turned object ends up with other extents than asked for).
  const ScaleRotation& now = CachedScaleRotation();
  const double angle = now.rotation * kRad;
  const double cos = std::cos(angle), sin = std::sin(angle);
  const Bounds turned = ShownBoundsUnder({cos, sin, -sin, cos, 0, 0});
  if (turned.empty) {
    // Nothing to stretch: the scales that would make the size are not numbers,
    // and the object shrinks to a point whatever it shows later.
    ScaleRotation next = now;
    next.xscale = next.yscale = 0;
    Recompose(next);
    return;
  }
  const double turnedWidth = turned.xMax - turned.xMin, turnedHeight = turned.yMax - turned.yMin;
  const double wanted = px * 20.0, kept = (width ? Height() : Width()) * 20.0;
  const double xExtent = width ? wanted : kept, yExtent = width ? kept : wanted;
  ScaleRotation next = now;
  const auto scale = [](double extent, double turned, double before) {
    return turned == 0 ? before : std::copysign(extent / turned * 100.0, before);
  };
  next.xscale = scale(xExtent, turnedWidth, now.xscale);
  next.yscale = scale(yExtent, turnedHeight, now.yscale);
  Recompose(next);
}

void DisplayObject::SetWidth(double px) { Resize(px, true); }

void DisplayObject::SetHeight(double px) { Resize(px, false); }

std::string DisplayObject::TargetPath() const {
  if (!parent_) return "_level" + std::to_string(level_);
  return parent_->TargetPath() + "." + name_;
}

std::string DisplayObject::SlashPath() const {
  if (!parent_) return level_ ? "_level" + std::to_string(level_) : "/";
  const std::string up = parent_->SlashPath();
  return (up == "/" ? up : up + "/") + name_;
}

swf::Matrix DisplayObject::ContentMatrix() const {
  if (!scrollRect_) return matrix_;
  return matrix_ * swf::Matrix::Translate(-scrollRect_->xMin, -scrollRect_->yMin);
}

swf::Matrix DisplayObject::WorldMatrix() const {
  swf::Matrix m = ContentMatrix();
  for (const Container* p = parent_; p; p = p->Parent()) m = p->ContentMatrix() * m;
  return m;
}

bool DisplayObject::HitTest(double stageX, double stageY, bool shapeFlag) const {
  const swf::Matrix world = WorldMatrix();
  if (!shapeFlag) {
    const Bounds b = ShownBoundsUnder(world);
    return !b.empty && stageX >= b.xMin && stageX <= b.xMax && stageY >= b.yMin && stageY <= b.yMax;
  }
  const auto inverse = world.Inverse();
  if (!inverse) return false;
  const swf::Point local = inverse->Apply({stageX, stageY});
  return HitTestLocal(local.x, local.y);
}

bool DisplayObject::HitTestLocal(double x, double y) const {
  const Bounds b = ShownBounds();
  return !b.empty && x >= b.xMin && x <= b.xMax && y >= b.yMin && y <= b.yMax;
}

std::vector<swf::Filter> DisplayObject::FilterList() const {
  if (scriptFilters_) return *scriptFilters_;
  if (filters_.empty()) return {};
  swf::Reader r(filters_);
  auto read = swf::ReadFilterList(r);
  return read ? std::move(*read) : std::vector<swf::Filter>{};
}

}  // namespace engine
