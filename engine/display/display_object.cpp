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

DisplayObject::DisplayObject(Type type, const Character* character) : type_(type), character_(character) {}

std::uint16_t DisplayObject::CharacterId() const { return character_ ? character_->id : 0; }

double DisplayObject::XScale() const { return std::hypot(matrix_.a, matrix_.b) * 100.0; }

double DisplayObject::YScale() const {
  const double s = std::hypot(matrix_.c, matrix_.d) * 100.0;
  // A mirrored matrix shows as a negative y scale.
  return matrix_.a * matrix_.d - matrix_.b * matrix_.c < 0 ? -s : s;
}

double DisplayObject::Rotation() const {
  if (matrix_.a == 0 && matrix_.b == 0) return 0;
  return std::atan2(matrix_.b, matrix_.a) * 180.0 / std::numbers::pi;
}

double DisplayObject::Width() const {
  return (BoundsInParent().empty ? 0 : BoundsInParent().xMax - BoundsInParent().xMin) / 20.0;
}
double DisplayObject::Height() const {
  return (BoundsInParent().empty ? 0 : BoundsInParent().yMax - BoundsInParent().yMin) / 20.0;
}

void DisplayObject::SetX(double px) {
  if (!std::isfinite(px)) return;
  matrix_.tx = std::round(px * 20.0);
  transformedByScript_ = true;
}

void DisplayObject::SetY(double px) {
  if (!std::isfinite(px)) return;
  matrix_.ty = std::round(px * 20.0);
  transformedByScript_ = true;
}

namespace {
// Rebuilds the linear part from scale (fractions) and rotation (radians), keeping skew out.
void Compose(swf::Matrix& m, double sx, double sy, double rot) {
  m.a = sx * std::cos(rot);
  m.b = sx * std::sin(rot);
  m.c = -sy * std::sin(rot);
  m.d = sy * std::cos(rot);
}
constexpr double kRad = std::numbers::pi / 180.0;
}  // namespace

void DisplayObject::SetXScale(double percent) {
  if (!std::isfinite(percent)) return;
  Compose(matrix_, percent / 100.0, YScale() / 100.0, Rotation() * kRad);
  transformedByScript_ = true;
}

void DisplayObject::SetYScale(double percent) {
  if (!std::isfinite(percent)) return;
  Compose(matrix_, XScale() / 100.0, percent / 100.0, Rotation() * kRad);
  transformedByScript_ = true;
}

void DisplayObject::SetRotation(double degrees) {
  if (!std::isfinite(degrees)) return;
  degrees = std::fmod(degrees, 360.0);
  if (degrees > 180) degrees -= 360;
  if (degrees < -180) degrees += 360;
  Compose(matrix_, XScale() / 100.0, YScale() / 100.0, degrees * kRad);
  transformedByScript_ = true;
}

void DisplayObject::SetAlpha(double percent) {
  if (!std::isfinite(percent)) return;
  cxform_.aMul = percent / 100.0;
  transformedByScript_ = true;
}

void DisplayObject::SetWidth(double px) {
  const Bounds local = LocalBounds();
  if (local.empty || !std::isfinite(px) || local.xMax == local.xMin) return;
  SetXScale(px * 20.0 / (local.xMax - local.xMin) * 100.0);
}

void DisplayObject::SetHeight(double px) {
  const Bounds local = LocalBounds();
  if (local.empty || !std::isfinite(px) || local.yMax == local.yMin) return;
  SetYScale(px * 20.0 / (local.yMax - local.yMin) * 100.0);
}

std::string DisplayObject::TargetPath() const {
  if (!parent_) return "_level" + std::to_string(level_);
  return parent_->TargetPath() + "." + name_;
}

std::string DisplayObject::SlashPath() const {
  if (!parent_) return level_ ? "_level" + std::to_string(level_) : "/";
  const std::string up = parent_->SlashPath();
  return (up == "/" ? up : up + "/") + name_;
}

swf::Matrix DisplayObject::WorldMatrix() const {
  swf::Matrix m = matrix_;
  for (const Container* p = parent_; p; p = p->Parent()) m = p->GetMatrix() * m;
  return m;
}

bool DisplayObject::HitTest(double stageX, double stageY, bool shapeFlag) const {
  const swf::Matrix world = WorldMatrix();
  if (!shapeFlag) {
    const Bounds b = LocalBounds().Transformed(world);
    return !b.empty && stageX >= b.xMin && stageX <= b.xMax && stageY >= b.yMin && stageY <= b.yMax;
  }
  const auto inverse = world.Inverse();
  if (!inverse) return false;
  const swf::Point local = inverse->Apply({stageX, stageY});
  return HitTestLocal(local.x, local.y);
}

bool DisplayObject::HitTestLocal(double x, double y) const {
  const Bounds b = LocalBounds();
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
