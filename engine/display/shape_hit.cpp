// Hit tests of shapes and morph shapes through their converted paths.
#include "engine/display/morph_shape.h"
#include "engine/display/shape.h"
#include "engine/render/path_hit.h"
#include "swf/records/shape_reader.h"

namespace engine {

bool Shape::HitTestLocal(double x, double y) const {
  // The base test is checked first, so a point it rejects never costs the path conversion.
  if (!DisplayObject::HitTestLocal(x, y)) return false;
  if (!paths_) {
    const Character& c = *GetCharacter();
    // A shape that fails to parse becomes empty paths, which contain no point; it is not parsed
    // again.
    const auto shape = swf::ReadDefineShape(c.code, c.contents);
    paths_ = std::make_shared<const render::ShapePaths>(shape ? render::ConvertShape(*shape) : render::ShapePaths{});
  }
  return render::PathsContain(*paths_, {x, y});
}

bool MorphShape::HitTestLocal(double x, double y) const {
  if (!morph_) {
    const Character& c = *GetCharacter();
    // A damaged morph becomes an empty MorphShape once, rather than being reparsed on every test.
    morph_ = swf::ReadDefineMorphShape(c.code, c.contents).value_or(swf::MorphShape{});
  }
  // The paths are rebuilt whenever the ratio differs from the one they were built at. Ratio
  // 0..65535 maps to 0..1, so 32768 interpolates about halfway between the start and end shapes.
  if (!paths_ || pathsRatio_ != Ratio()) {
    paths_ = render::ConvertShape(render::InterpolateMorph(*morph_, Ratio() / 65535.0));
    pathsRatio_ = Ratio();
  }
  return render::PathsContain(*paths_, {x, y});
}

}  // namespace engine
