// Feeds arbitrary bytes to the shape, morph shape, glyph, filter and button
// readers, converts the shapes they accept into paths and hit-tests them. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/render/path_hit.h"
#include "engine/render/shape_paths.h"
#include "swf/records/button.h"
#include "swf/records/filter.h"
#include "swf/records/shape_reader.h"
#include "swf/tag_codes.h"

namespace {
constexpr std::size_t kMaxInput = 1 << 16;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > kMaxInput) return 0;
  const std::uint8_t pick = data[0] % 11;
  const std::span<const std::uint8_t> body(data + 1, size - 1);
  static constexpr std::uint16_t kShapes[] = {swf::tag::DefineShape, swf::tag::DefineShape2, swf::tag::DefineShape3,
                                              swf::tag::DefineShape4};
  if (pick < 4) {
    if (auto s = swf::ReadDefineShape(kShapes[pick], body)) {
      const render::ShapePaths paths = render::ConvertShape(*s);
      render::PathsContain(paths, {100, 100});
    }
  } else if (pick < 6) {
    const auto code = pick == 4 ? swf::tag::DefineMorphShape : swf::tag::DefineMorphShape2;
    if (auto m = swf::ReadDefineMorphShape(code, body)) {
      render::ConvertShape(render::InterpolateMorph(*m, 0.5));
      render::ConvertShape(render::InterpolateMorph(*m, 1.0));
    }
  } else if (pick == 6) {
    swf::Reader r(body);
    swf::ReadFilterList(r);
  } else if (pick == 7) {
    swf::Reader r(body);
    if (auto g = swf::ReadGlyphShape(r)) render::ConvertShape(*g);
  } else if (pick < 10) {
    swf::ReadDefineButton(pick == 8 ? swf::tag::DefineButton : swf::tag::DefineButton2, body);
  } else {
    swf::ReadDefineButtonCxform(body);
  }
  return 0;
}
