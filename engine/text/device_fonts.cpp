#include "engine/text/device_fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace engine::text {

struct DeviceFonts::Library {
  FT_Library ft = nullptr;
  FcConfig* fc = nullptr;
  ~Library() {
    if (fc) FcConfigDestroy(fc);
    if (ft) FT_Done_FreeType(ft);
  }
};

namespace {

// Device glyphs use the DefineFont3 em square, so both kinds of font scale alike.
constexpr double kEm = 20480;

// Builds a glyph shape from outline callbacks, in twips of a kEm em, y down.
class OutlineBuilder {
 public:
  explicit OutlineBuilder(double scale) : scale_(scale) {}

  void MoveTo(const FT_Vector& p) {
    Close();
    const auto [x, y] = Map(p);
    swf::StyleChange sc;
    sc.moveTo = swf::Point{static_cast<double>(x), static_cast<double>(y)};
    if (!started_) sc.fill1 = 1;
    started_ = true;
    shape_.records.push_back(sc);
    x_ = startX_ = x;
    y_ = startY_ = y;
  }
  void LineTo(const FT_Vector& p) {
    const auto [x, y] = Map(p);
    Line(x, y);
  }
  void ConicTo(const FT_Vector& c, const FT_Vector& p) {
    const auto [cx, cy] = Map(c);
    const auto [x, y] = Map(p);
    Quad(cx, cy, x, y);
  }
  // Cubic segments (CFF outlines) become two quadratics, split at the middle.
  void CubicTo(const FT_Vector& c1, const FT_Vector& c2, const FT_Vector& p) {
    const double p0x = x_, p0y = y_;
    const double p1x = c1.x * scale_, p1y = -c1.y * scale_;
    const double p2x = c2.x * scale_, p2y = -c2.y * scale_;
    const double p3x = p.x * scale_, p3y = -p.y * scale_;
    const double mx = (p0x + 3 * p1x + 3 * p2x + p3x) / 8, my = (p0y + 3 * p1y + 3 * p2y + p3y) / 8;
    const double ax = (p0x + p1x) / 2, ay = (p0y + p1y) / 2, bx = (p1x + p2x) / 2, by = (p1y + p2y) / 2;
    const double cx = (p2x + p3x) / 2, cy = (p2y + p3y) / 2;
    const double l1x = (ax + bx) / 2, l1y = (ay + by) / 2, r1x = (bx + cx) / 2, r1y = (by + cy) / 2;
    // Each half cubic (p0, a, l1, m) and (m, r1, c, p3) as one quadratic.
    Quad(std::lround((3 * (ax + l1x) - p0x - mx) / 4), std::lround((3 * (ay + l1y) - p0y - my) / 4), std::lround(mx),
         std::lround(my));
    Quad(std::lround((3 * (r1x + cx) - mx - p3x) / 4), std::lround((3 * (r1y + cy) - my - p3y) / 4), std::lround(p3x),
         std::lround(p3y));
  }

  swf::Shape Take() {
    Close();
    shape_.usesFillWindingRule = true;  // TrueType and CFF outlines fill by the non-zero rule
    return std::move(shape_);
  }

 private:
  std::pair<long, long> Map(const FT_Vector& p) const {
    return {std::lround(p.x * scale_), std::lround(-p.y * scale_)};
  }
  void Line(long x, long y) {
    if (x == x_ && y == y_) return;
    shape_.records.push_back(swf::StraightEdge{static_cast<std::int32_t>(x - x_), static_cast<std::int32_t>(y - y_)});
    x_ = x;
    y_ = y;
  }
  void Quad(long cx, long cy, long x, long y) {
    shape_.records.push_back(swf::CurvedEdge{static_cast<std::int32_t>(cx - x_), static_cast<std::int32_t>(cy - y_),
                                             static_cast<std::int32_t>(x - cx), static_cast<std::int32_t>(y - cy)});
    x_ = x;
    y_ = y;
  }
  void Close() {
    if (started_) Line(startX_, startY_);
  }

  double scale_;
  swf::Shape shape_;
  bool started_ = false;
  long x_ = 0, y_ = 0, startX_ = 0, startY_ = 0;
};

class DeviceFace final : public Font {
 public:
  DeviceFace(std::shared_ptr<DeviceFonts::Library> lib, FT_Face face, std::string name)
      : lib_(std::move(lib)), face_(face), name_(std::move(name)) {
    scale_ = kEm / (face_->units_per_EM > 0 ? face_->units_per_EM : 1000);
  }
  ~DeviceFace() override { FT_Done_Face(face_); }
  DeviceFace(const DeviceFace&) = delete;
  DeviceFace& operator=(const DeviceFace&) = delete;

  const std::string& Name() const override { return name_; }
  bool IsDevice() const override { return true; }
  double EmSquare() const override { return kEm; }
  double Ascent() const override { return face_->ascender * scale_; }
  double Descent() const override { return -face_->descender * scale_; }
  double Leading() const override {
    return std::max<double>(0, face_->height - face_->ascender + face_->descender) * scale_;
  }
  std::optional<std::uint32_t> GlyphFor(char32_t c) const override {
    const FT_UInt g = FT_Get_Char_Index(face_, c);
    if (g == 0) return std::nullopt;
    return g;
  }
  double Advance(std::uint32_t glyph) const override { return Load(glyph).advance; }
  const swf::Shape* Outline(std::uint32_t glyph) const override {
    const Glyph& g = Load(glyph);
    return g.loaded ? &g.shape : nullptr;
  }

 private:
  struct Glyph {
    bool loaded = false;
    double advance = 0;
    swf::Shape shape;
  };

  const Glyph& Load(std::uint32_t index) const {
    auto [it, added] = glyphs_.try_emplace(index);
    Glyph& g = it->second;
    if (!added) return g;
    if (FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return g;
    g.loaded = true;
    g.advance = face_->glyph->advance.x * scale_;
    if (face_->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return g;
    OutlineBuilder b(scale_);
    FT_Outline_Funcs funcs{};
    funcs.move_to = [](const FT_Vector* to, void* u) {
      static_cast<OutlineBuilder*>(u)->MoveTo(*to);
      return 0;
    };
    funcs.line_to = [](const FT_Vector* to, void* u) {
      static_cast<OutlineBuilder*>(u)->LineTo(*to);
      return 0;
    };
    funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* u) {
      static_cast<OutlineBuilder*>(u)->ConicTo(*c, *to);
      return 0;
    };
    funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
      static_cast<OutlineBuilder*>(u)->CubicTo(*c1, *c2, *to);
      return 0;
    };
    FT_Outline_Decompose(&face_->glyph->outline, &funcs, &b);
    g.shape = b.Take();
    return g;
  }

  std::shared_ptr<DeviceFonts::Library> lib_;  // outlives the face
  FT_Face face_;
  std::string name_;
  double scale_ = 1;
  mutable std::unordered_map<std::uint32_t, Glyph> glyphs_;  // per glyph, converted on first use
};

}  // namespace

DeviceFonts::DeviceFonts(std::string overrideFamily)
    : override_(std::move(overrideFamily)), lib_(std::make_shared<Library>()) {
  if (FT_Init_FreeType(&lib_->ft) != 0) lib_->ft = nullptr;
  lib_->fc = FcInitLoadConfigAndFonts();
}

DeviceFonts::~DeviceFonts() = default;

std::string DeviceFonts::FamilyFor(std::string_view name) const {
  if (!override_.empty()) return override_;
  if (name == "_serif") return "DejaVu Serif";
  if (name == "_typewriter") return "DejaVu Sans Mono";
  return "DejaVu Sans";
}

std::shared_ptr<const Font> DeviceFonts::Face(std::string_view name, bool bold, bool italic) {
  // The override family stands for every device font in its regular style.
  if (!override_.empty()) bold = italic = false;
  const std::string family = FamilyFor(name);
  const auto key = std::make_tuple(family, bold, italic);
  if (const auto it = byRequest_.find(key); it != byRequest_.end()) return it->second;

  std::shared_ptr<const Font> face;
  if (lib_->ft && lib_->fc) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(lib_->fc, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(lib_->fc, pattern, &result);
    FcPatternDestroy(pattern);
    if (match) {
      FcChar8* file = nullptr;
      int index = 0;
      FcChar8* matchedFamily = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily);
        const std::pair<std::string, int> fileKey{reinterpret_cast<const char*>(file), index};
        if (const auto it = byFile_.find(fileKey); it != byFile_.end()) {
          face = it->second;
        } else {
          FT_Face ftFace = nullptr;
          if (FT_New_Face(lib_->ft, fileKey.first.c_str(), index, &ftFace) == 0) {
            const std::string faceName = matchedFamily ? reinterpret_cast<const char*>(matchedFamily) : family;
            face = std::make_shared<DeviceFace>(lib_, ftFace, faceName);
            byFile_.emplace(fileKey, face);
          }
        }
      }
      FcPatternDestroy(match);
    }
  }
  if (!face && !warned_) {
    warned_ = true;
    std::fprintf(stderr, "tavlo: no device font found for \"%s\"; device text is not drawn\n", family.c_str());
  }
  byRequest_.emplace(key, face);
  return face;
}

}  // namespace engine::text
