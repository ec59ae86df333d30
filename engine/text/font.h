#pragma once
// A font as text layout sees it, embedded (from a font tag) or a device font
// (from the system through FreeType): metrics and glyph outlines in font
// units, EmSquare() units per em. A glyph drawn at a font size of h twips is
// scaled by h / EmSquare().
#include <cstdint>
#include <optional>
#include <string>

#include "swf/records/shape.h"

namespace engine::text {

class Font {
 public:
  virtual ~Font() = default;

  virtual const std::string& Name() const = 0;
  virtual bool IsDevice() const = 0;
  virtual double EmSquare() const = 0;
  virtual double Ascent() const = 0;   // font units, positive above the baseline
  virtual double Descent() const = 0;  // font units, positive below the baseline
  virtual double Leading() const = 0;  // font units
  // The glyph for a character, if the font has one.
  virtual std::optional<std::uint32_t> GlyphFor(char32_t c) const = 0;
  virtual double Advance(std::uint32_t glyph) const = 0;  // font units
  // The glyph's outline (fill style 1, twips of an EmSquare()-twip em); nullptr when out of range.
  virtual const swf::Shape* Outline(std::uint32_t glyph) const = 0;
};

}  // namespace engine::text
