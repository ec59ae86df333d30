#pragma once
// A font defined in the movie (DefineFont/2/3, with DefineFontInfo applied).
#include <unordered_map>
#include <vector>

#include "engine/text/font.h"
#include "swf/records/font.h"

namespace engine::text {

class EmbeddedFont final : public Font {
 public:
  explicit EmbeddedFont(swf::Font font);

  const swf::Font& Record() const { return font_; }
  bool HasGlyphs() const { return !font_.glyphs.empty(); }

  const std::string& Name() const override { return font_.name; }
  bool IsDevice() const override { return false; }
  double EmSquare() const override { return font_.EmSquare(); }
  double Ascent() const override;
  double Descent() const override;
  double Leading() const override;
  std::optional<std::uint32_t> GlyphFor(char32_t c) const override;
  double Advance(std::uint32_t glyph) const override;
  const swf::Shape* Outline(std::uint32_t glyph) const override;

 private:
  swf::Font font_;
  std::unordered_map<char32_t, std::uint32_t> glyphOf_;
  std::vector<double> advances_;  // from the layout, or each glyph's right edge without one
};

}  // namespace engine::text
