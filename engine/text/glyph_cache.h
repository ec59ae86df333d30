#pragma once
// The glyph shapes one renderer has registered, per (font, glyph), and a
// square used for text-field backgrounds, borders and underlines. Fonts seen
// here are kept alive as long as the cache, so a key is never reused.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/text/font.h"

namespace engine::text {

class GlyphCache {
 public:
  explicit GlyphCache(render::Renderer& renderer) : renderer_(renderer) {}
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  render::Renderer& Renderer() { return renderer_; }
  // Drops every handle without releasing it (the renderer is gone, or its
  // characters go with it); the destructor then releases nothing.
  void Forget();
  // Releases every handle; the cache starts empty again.
  void ReleaseAll();
  // A handle for the glyph (empty for a glyph without an outline).
  render::ShapeHandle Glyph(const std::shared_ptr<const Font>& font, std::uint32_t glyph);
  // A filled square of kSquare twips from (0, 0), drawn scaled.
  render::ShapeHandle Square();
  static constexpr double kSquare = 20480;

 private:
  render::Renderer& renderer_;
  std::map<std::pair<const Font*, std::uint32_t>, render::ShapeHandle> glyphs_;
  std::vector<std::shared_ptr<const Font>> fonts_;
  render::ShapeHandle square_;
};

}  // namespace engine::text
